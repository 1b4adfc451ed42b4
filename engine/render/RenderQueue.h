// What one camera draws this frame, in drawing order: the backend draws the items first to last,
// so later items cover earlier ones.
//
// Collect takes every sprite renderer that is shown (SpriteRenderer.h), has a sprite, belongs to
// the camera's scene, lies on a layer in the camera's culling mask and, when it is drawn inside a
// mask, has a mask above it (SpriteMask.h). The order is:
//   1. ascending sortingOrder;
//   2. then descending world z (the camera looks along +z, so farther sprites are drawn first
//      and the nearest one ends on top, the same one a point query reports first);
//   3. then ascending creation order of the renderer.
// There is no culling by the view rectangle; the backend clips.
//
// The queue keeps its list between frames, so collecting allocates nothing once it has held the
// largest frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Camera;
class SpriteMask;
class SpriteRenderer;
struct Sprite;

/// One sprite to draw, placed in world units.
struct RenderItem {
    const SpriteRenderer* renderer = nullptr;
    const Sprite* sprite = nullptr;
    Vec3 position{};         // world position of the renderer's object: where the sprite's pivot goes
    float rotation = 0;      // degrees counter-clockwise about z, in [0, 360)
    Vec2 size{};             // world units: sprite pixels / pixelsPerUnit × |lossy scale|
    Vec2 pivot{0.5f, 0.5f};  // the sprite's pivot, 0..1 from its bottom-left
    Color color{};           // the renderer's tint
    bool flipX = false;      // the renderer's flipX, toggled by a negative x scale
    bool flipY = false;      // set by a negative y scale
    int sortingOrder = 0;
    std::uint64_t creationOrder = 0;
    const SpriteMask* mask = nullptr;  // the mask the sprite is cut to, or none
    Transform::Pose maskPose{};        // the mask's object's world pose, when there is a mask
};

class RenderQueue {
  public:
    /// Replaces the list with what `camera` draws now, in drawing order.
    void Collect(const Camera& camera);
    [[nodiscard]] const std::vector<RenderItem>& Items() const { return items_; }
    [[nodiscard]] std::size_t size() const { return items_.size(); }
    [[nodiscard]] bool empty() const { return items_.empty(); }
    [[nodiscard]] auto begin() const { return items_.begin(); }
    [[nodiscard]] auto end() const { return items_.end(); }

  private:
    /// The world pose of `t`, with its parents' poses kept for the rest of this Collect: the
    /// sprites of a board share their layers and layout, which are then walked once.
    Transform::Pose PoseOf(const Transform& t);

    struct KeptPose {
        const Transform* transform = nullptr;
        std::uint32_t collect = 0;  // the Collect it was found in
        Transform::Pose pose;
    };
    std::vector<RenderItem> items_;
    std::array<KeptPose, 256> kept_{};
    std::uint32_t collect_ = 0;
};

/// Registers the render components (Camera, SpriteRenderer, SpriteMask, Animator) with the
/// ComponentRegistry.
void RegisterRenderComponents();

}  // namespace engine
