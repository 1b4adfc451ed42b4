// Orthographic cameras: what part of the world the screen shows, and which layers it draws.
//
// The camera looks along +z from its object's world position; the centre of the screen shows
// the camera's x, y. Its rotation is not used. The view is 2 × orthographicSize world units
// high and Aspect() times that wide, where the aspect comes from the current engine's screen.
// Screen points are pixels from the bottom-left corner, x to the right and y up, as Input gives
// them; pixel (0, 0) is the bottom-left edge of the view and (width, height) the top-right edge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class FieldKey;

class Camera : public CloneableComponent<Camera> {
    ENGINE_COMPONENT(Camera)
  public:
    /// The mask of every layer.
    static constexpr int kAllLayers = ~0;
    /// The object name that makes a camera the main camera.
    static constexpr std::string_view kMainCameraName = "Main Camera";

    Camera();
    ~Camera() override;

    /// "orthographicSize" (above 0), "depth", "backgroundColor" and "cullingMask" (a number, or
    /// a list of layer names). A copy gets a new creation order.
    template <class V>
    void Fields(V& v) {
        v("orthographicSize", orthographicSize_, Require([](float s) { return s > 0; }, "must be above 0"));
        v("depth", depth_);
        v("backgroundColor", backgroundColor_);
        v("cullingMask", cullingMask_, ReadWith([](auto& key, int& mask) { ReadCullingMask(key, mask); }));
    }

    // The setters tell the scene of a real change (Scene::DrawVersion).
    /// Half the view height in world units.
    [[nodiscard]] float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size);
    /// Drawing rank among cameras: lower depths draw first; also decides Main() without a named one.
    [[nodiscard]] float Depth() const { return depth_; }
    void SetDepth(float depth);
    /// Bit n set: objects on engine layer n are drawn by this camera.
    [[nodiscard]] int CullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask);
    /// What the screen is cleared to before this camera draws.
    [[nodiscard]] const Color& BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color color);

    /// Screen width over height of the current engine's screen (1 when the screen has no height).
    [[nodiscard]] float Aspect() const;
    /// Half the view's width and height in world units.
    [[nodiscard]] Vec2 HalfExtents() const;
    /// The world point shown at screen pixel `pixels` (on the camera's view plane).
    [[nodiscard]] Vec2 ScreenToWorldPoint(Vec2 pixels) const;
    /// The screen pixel where `world` is shown (its z is ignored); may lie off the screen.
    [[nodiscard]] Vec2 WorldToScreenPoint(Vec3 world) const;

    /// What WorldToScreenPoint maps with, found once for a caller that maps many points in a
    /// frame (the drawing): the view's centre and half extents and the screen's size.
    struct ScreenMap {
        Vec2 centre;
        Vec2 half;
        float width = 1, height = 1;
        [[nodiscard]] Vec2 ToScreen(Vec3 world) const {
            // A zero-sized view shows everything at the centre of the screen.
            float nx = half.x != 0 ? (world.x - centre.x) / half.x : 0.0f;
            float ny = half.y != 0 ? (world.y - centre.y) / half.y : 0.0f;
            return {(nx + 1.0f) * 0.5f * width, (ny + 1.0f) * 0.5f * height};
        }
    };
    [[nodiscard]] ScreenMap ScreenMapping() const;
    /// True when objects on engine layer `layer` are drawn by this camera.
    [[nodiscard]] bool SeesLayer(int layer) const;
    /// Rank among all cameras ever made in this process; a copy gets a new one.
    [[nodiscard]] std::uint64_t CreationOrder() const { return creationOrder_; }

    /// The main camera of the current engine's scene: among the enabled cameras on active
    /// objects, the first made whose object is named "Main Camera"; else the one with the lowest
    /// depth (the first made among equals); none when there is no enabled camera.
    [[nodiscard]] static Camera* Main();
    /// Replaces `out` with the enabled cameras of the current engine's scene, by ascending depth
    /// and then creation order: the order they draw in.
    static void AllCameras(std::vector<Camera*>& out);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Unlist();
    static void ReadCullingMask(FieldKey& key, int& mask);
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
    float orthographicSize_ = 5;
    float depth_ = 0;
    int cullingMask_ = kAllLayers;
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 1};
    std::uint64_t creationOrder_;
    std::size_t liveIndex_ = kNotListed;
};

}  // namespace engine
