// Canvases: the roots that UI is drawn on, their scalers, ray-casters and canvas groups.
//
// A root canvas (a Canvas with no Canvas above it) covers the whole screen. Its rectangle is the
// screen size divided by its scale factor (from a CanvasScaler on the same object; 1 without one),
// in canvas units, with the pivot in the middle. Rendered through a camera
// (RenderMode::ScreenSpaceCamera with a live worldCamera), the canvas is placed planeDistance in
// front of the camera and scaled to fill its view, so a UI object's world position is where
// that camera shows it; without a camera (ScreenSpaceOverlay) world units are screen pixels.
//
// Drawing order: the drawing canvases (root canvases and nested canvases with overrideSorting)
// go by: canvases rendered through a camera first, by the camera's depth and then its creation;
// overlay canvases after them; then ascending sortingOrder; then hierarchy order (depth first, in
// sibling order). Inside a drawing canvas, graphics are drawn in hierarchy order; a nested canvas
// without overrideSorting is drawn in place. A canvas that is disabled (or has a disabled canvas
// above it) draws nothing below it and takes no ray casts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode : std::uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera };
template <>
struct UiEnumNames<RenderMode> {
    static constexpr std::array<std::string_view, 2> kNames{"ScreenSpaceOverlay", "ScreenSpaceCamera"};
};

/// A component that arranges rectangles during the layout (a layout group): PreLayout runs before
/// its own rectangle is laid out (it may change its own size), ArrangeChildren after (it may
/// place its children, which are laid out next).
class ILayoutController {
  public:
    virtual ~ILayoutController() = default;
    virtual void PreLayout() {}
    virtual void ArrangeChildren(const UiRect& /*ownRect*/) {}
};

class Canvas : public CloneableComponent<Canvas> {
    ENGINE_COMPONENT(Canvas)
  public:
    /// Kept for the drawing backend; canvases are ordered by the rules in the file comment.
    std::string sortingLayerName = "Default";
    /// Colours are given to the backend as they are (gamma space), never converted.
    bool vertexColorAlwaysGammaSpace = false;

    Canvas();
    ~Canvas() override;

    /// "renderMode", "planeDistance", "sortingLayerName", "sortingOrder", "overrideSorting" and
    /// "vertexColorAlwaysGammaSpace"; the camera is set in code (and kept by copies). A copy gets
    /// a new creation order.
    template <class V>
    void Fields(V& v) {
        v("renderMode", renderMode_);
        v("planeDistance", planeDistance_);
        v("sortingLayerName", sortingLayerName);
        v("sortingOrder", sortingOrder_);
        v("overrideSorting", overrideSorting_);
        v("vertexColorAlwaysGammaSpace", vertexColorAlwaysGammaSpace);
        v("worldCamera", worldCamera_, SetInCode);
    }

    // The setters tell the scene of a real change (Scene::DrawVersion); the placement of a root
    // canvas follows at its next layout.
    [[nodiscard]] RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    /// The camera a root canvas renders with in ScreenSpaceCamera mode.
    [[nodiscard]] const Ref<Camera>& WorldCamera() const { return worldCamera_; }
    void SetWorldCamera(Camera* camera);
    /// World units in front of the camera that the canvas is placed at.
    [[nodiscard]] float PlaneDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance);
    [[nodiscard]] int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    /// A nested canvas with its own place in the drawing order (its own sortingOrder).
    [[nodiscard]] bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on);

    /// True when no Canvas lies above this one.
    [[nodiscard]] bool IsRootCanvas() const;
    /// The topmost canvas at or above this one.
    [[nodiscard]] const Canvas& RootCanvas() const;
    /// True for root canvases and nested canvases with overrideSorting.
    [[nodiscard]] bool IsDrawingCanvas() const { return IsRootCanvas() || overrideSorting_; }
    /// Canvas units to screen pixels, from the root canvas's scaler (1 without one).
    [[nodiscard]] float ScaleFactor() const;
    /// The camera the root canvas renders with, or none (overlay, or a camera that is gone).
    [[nodiscard]] Camera* RenderCamera() const;
    /// Screen pixel where the root canvas shows the world point `world`.
    [[nodiscard]] Vec2 WorldToScreen(Vec3 world) const;
    /// World point on the canvas plane shown at screen pixel `screen`.
    [[nodiscard]] Vec3 ScreenToWorld(Vec2 screen) const;
    /// True when this canvas and every canvas above it are enabled and its object is active.
    [[nodiscard]] bool IsDrawn() const;
    /// Rank among all canvases ever made in this process; a copy gets a new one.
    [[nodiscard]] std::uint64_t CreationOrder() const { return creationOrder_; }

    /// Lays out every root canvas of the current engine's scene (placement, size, rectangles):
    /// the root's placement every time, the rectangles below it only when something at or below
    /// it changed since its last layout (LayoutDirty: a rectangle, a text, a placement, an
    /// object activated, moved in the hierarchy, added or destroyed, a component added or
    /// removed) or the screen or camera changed the root.
    static void ForceUpdateCanvases();
    /// How many times ForceUpdateCanvases has laid out the tree below a root canvas in this
    /// process (for tests and benchmarks).
    [[nodiscard]] static std::uint64_t LayoutRuns();
    /// Replaces `out` with the drawing canvases that are drawn, in drawing order (file comment).
    static void DrawingCanvases(std::vector<Canvas*>& out);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Unlist();
    void UpdateRoot();
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    std::uint64_t creationOrder_;
    std::size_t liveIndex_ = kNotListed;
};

enum class ScaleMode : std::uint8_t { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode : std::uint8_t { MatchWidthOrHeight, Expand, Shrink };
template <>
struct UiEnumNames<ScaleMode> {
    static constexpr std::array<std::string_view, 2> kNames{"ConstantPixelSize", "ScaleWithScreenSize"};
};
template <>
struct UiEnumNames<ScreenMatchMode> {
    static constexpr std::array<std::string_view, 3> kNames{"MatchWidthOrHeight", "Expand", "Shrink"};
};

/// Sets a root canvas's scale factor from the screen size.
/// ScaleWithScreenSize with Expand: min(screen width / reference width, screen height / reference
/// height), so the whole reference area stays visible and the canvas grows in one direction;
/// Shrink: the max of the two; MatchWidthOrHeight: the two blended in log space by
/// matchWidthOrHeight (0 = width, 1 = height). ConstantPixelSize: scaleFactor.
class CanvasScaler : public CloneableComponent<CanvasScaler> {
    ENGINE_COMPONENT(CanvasScaler)
  public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    Vec2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;

    /// The scale factor for a screen of `screen` pixels (1 for an empty screen or reference).
    [[nodiscard]] float ScaleFactorFor(Vec2 screen) const;

    template <class V>
    void Fields(V& v) {
        v("uiScaleMode", uiScaleMode);
        v("referenceResolution", referenceResolution);
        v("screenMatchMode", screenMatchMode);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("scaleFactor", scaleFactor);
    }
};

/// Marks a drawing canvas as hit-tested by the event system: its graphics take ray casts.
class GraphicRaycaster : public CloneableComponent<GraphicRaycaster> {
    ENGINE_COMPONENT(GraphicRaycaster)
};

/// Fades and gates a subtree: alpha multiplies the colour of every graphic below it; with
/// blocksRaycasts false nothing below takes ray casts; with interactable false no selectable below
/// is interactable. Groups nest (their alphas multiply) unless ignoreParentGroups.
class CanvasGroup : public CloneableComponent<CanvasGroup> {
    ENGINE_COMPONENT(CanvasGroup)
  public:
    /// Multiplies the alpha of every graphic below; the setter tells the scene of a real change.
    [[nodiscard]] float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    template <class V>
    void Fields(V& v) {
        v("alpha", alpha_);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
        v("ignoreParentGroups", ignoreParentGroups);
    }

  private:
    float alpha_ = 1;
};

/// What the canvas groups above and at `object` allow: the product of their alphas and whether
/// all of them block ray casts and are interactable.
struct GroupState {
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
};
[[nodiscard]] GroupState GroupStateOf(const Object& object);

/// True when `a` comes before `b` in a depth-first walk of the scene in sibling order.
[[nodiscard]] bool HierarchyBefore(const Object& a, const Object& b);

}  // namespace engine
