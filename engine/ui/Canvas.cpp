/*
 * Places root canvases, lays out the rectangles below them and walks their graphics for a visitor.
 * Enabled canvases sit in one process-wide list, from which ForceUpdateCanvases and
 * DrawingCanvases pick those of the current scene. Layout sets each root from the screen or its
 * camera, then goes down the tree only if it is marked dirty. WalkCanvas goes through one drawing
 * canvas and passes alpha, clip and masks from parent to child. It reads rectangles as the last
 * layout left them, so layout has to come first.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiWalk.h"

namespace engine {
namespace {

std::uint64_t g_nextCanvasOrder = 1;
std::uint64_t g_layoutRuns = 0;

// Slot i holds the canvas whose liveIndex_ is i; OnEnable and Unlist keep the two in step. The
// order means nothing, since Unlist moves entries, and canvases of several scenes may be mixed, so
// callers filter by scene.
std::vector<Canvas*>& LiveCanvases() {
    static std::vector<Canvas*> list;
    return list;
}

const Scene* CurrentScene() {
    return Scene::TryCurrent();
}

Vec2 ScreenSize() {
    const Platform* platform = Platform::TryCurrent();
    if (!platform) return {};
    return {static_cast<float>(platform->screen.width), static_cast<float>(platform->screen.height)};
}

// Looks at the ancestors too, because an object can be on its way out through a destroyed parent
// while its own flag is still unset.
bool Doomed(const Object& o) {
    for (const Object* p = &o; p; p = p->Parent())
        if (p->IsDestroyed()) return true;
    return false;
}

// Works from parent to child: a rectangle needs its parent's final one, and ArrangeChildren has to
// place the children before the recursion lays them out. Disabled layout controllers are skipped.
void LayoutTree(Object& o, const UiRect& parentRect) {
    if (o.IsDestroyed()) return;
    RectTransform* rt = o.GetComponent<RectTransform>();
    UiRect own{};
    if (rt) {
        for (std::size_t i = 0; i < o.ComponentCount(); ++i)
            if (auto* lc = ComponentCast<ILayoutController>(o.ComponentAt(i));
                lc && o.ComponentAt(i)->Enabled())
                lc->PreLayout();
        rt->Layout(parentRect);
        own = rt->Rect();
        for (std::size_t i = 0; i < o.ComponentCount(); ++i)
            if (auto* lc = ComponentCast<ILayoutController>(o.ComponentAt(i));
                lc && o.ComponentAt(i)->Enabled())
                lc->ArrangeChildren(own);
    }
    // Children of an object without a rectangle lay out against a point at its origin.
    for (std::size_t i = 0; i < o.ChildCount(); ++i) LayoutTree(*o.Child(i), own);
}

// Drawing order of two drawing canvases (file comment of Canvas.h).
bool DrawsBefore(const Canvas* a, const Canvas* b) {
    // Both cameras come from the root canvases, so a nested canvas sorts with its root's camera.
    const Camera* ca = a->RenderCamera();
    const Camera* cb = b->RenderCamera();
    if ((ca == nullptr) != (cb == nullptr)) return ca != nullptr;  // camera canvases first
    // Sorting orders are never compared across two cameras: a canvas at camera depth 0 with order
    // 99 still goes before one at depth 1 with order 0.
    if (ca && cb && ca != cb) {
        if (ca->Depth() != cb->Depth()) return ca->Depth() < cb->Depth();
        return ca->CreationOrder() < cb->CreationOrder();
    }
    if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
    if (&a->Owner() != &b->Owner()) return HierarchyBefore(a->Owner(), b->Owner());
    // Reached only by canvases on the same object; the unique creation number keeps the order
    // strict, as std::sort requires.
    return a->CreationOrder() < b->CreationOrder();
}

}  // namespace

// ---- Canvas ----

Canvas::Canvas() : creationOrder_(g_nextCanvasOrder++) {
    MakeLayoutRoot();
}

Canvas::~Canvas() {
    // Leaves no dangling pointer in the list; does nothing if OnDisable has already taken the
    // canvas out.
    Unlist();
}

void Canvas::SetRenderMode(RenderMode mode) {
    if (AssignChanged(renderMode_, mode)) NoteLayoutChange();
}

void Canvas::SetWorldCamera(Camera* camera) {
    if (worldCamera_.Get() == camera) return;
    worldCamera_ = camera;
    NoteLayoutChange();
}

void Canvas::SetPlaneDistance(float distance) {
    if (AssignChanged(planeDistance_, distance)) NoteLayoutChange();
}

// Order changes what is drawn when but moves no rectangle, so no layout is asked for.
void Canvas::SetSortingOrder(int order) {
    if (AssignChanged(sortingOrder_, order)) NoteDrawnChange();
}

void Canvas::SetOverrideSorting(bool on) {
    if (AssignChanged(overrideSorting_, on)) NoteDrawnChange();
}

void Canvas::Awake() {
    // UpdateRoot gives up without a RectTransform, so one is added here if the object has none.
    if (!Owner().GetComponent<RectTransform>()) Owner().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // Comes before the early return, so each enable asks for a layout.
    Owner().MarkLayoutDirty();
    if (liveIndex_ != kNotListed) return;
    liveIndex_ = LiveCanvases().size();
    LiveCanvases().push_back(this);
}

void Canvas::OnDisable() {
    Unlist();
}

void Canvas::Unlist() {
    if (liveIndex_ == kNotListed) return;
    auto& list = LiveCanvases();
    // Fills the gap with the last entry to avoid shifting: removing A from A, B, C leaves C, B. If
    // this canvas is itself the last, it is copied onto itself, which is why its own index is
    // reset only at the end.
    list[liveIndex_] = list.back();
    list[liveIndex_]->liveIndex_ = liveIndex_;
    list.pop_back();
    liveIndex_ = kNotListed;
}

bool Canvas::IsRootCanvas() const {
    for (const Object* o = Owner().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

// Goes on to the top instead of stopping at the first canvas found, so the last match wins.
// Disabled canvases count as well.
const Canvas& Canvas::RootCanvas() const {
    const Canvas* root = this;
    for (const Object* o = Owner().Parent(); o; o = o->Parent())
        if (const Canvas* c = o->GetComponent<Canvas>()) root = c;
    return *root;
}

float Canvas::ScaleFactor() const {
    const Canvas& root = RootCanvas();
    // Only a scaler on the root's object has a say; one on a nested canvas is not looked at.
    const CanvasScaler* scaler = root.Owner().GetComponent<CanvasScaler>();
    if (!scaler || !scaler->Enabled()) return 1;
    return scaler->ScaleFactorFor(ScreenSize());
}

// Returning null makes the canvas act as an overlay in placement, sorting and coordinate
// conversion, so a camera that is destroyed or switched off needs no handling elsewhere.
Camera* Canvas::RenderCamera() const {
    const Canvas& root = RootCanvas();
    if (root.renderMode_ != RenderMode::ScreenSpaceCamera) return nullptr;
    Camera* cam = root.worldCamera_.Get();
    if (!cam || cam->IsDestroyed() || !cam->IsActiveAndEnabled()) return nullptr;
    return cam;
}

Vec2 Canvas::WorldToScreen(Vec3 world) const {
    if (const Camera* cam = RenderCamera()) return cam->WorldToScreenPoint(world);
    return world.xy();
}

Vec3 Canvas::ScreenToWorld(Vec2 screen) const {
    const Canvas& root = RootCanvas();
    if (const Camera* cam = RenderCamera()) {
        Vec2 w = cam->ScreenToWorldPoint(screen);
        // The camera gives only x and y; z is taken from the root so that the point lies on the
        // canvas plane.
        return {w.x, w.y, root.GetTransform().Position().z};
    }
    return {screen.x, screen.y, 0};
}

bool Canvas::IsDrawn() const {
    if (!IsActiveAndEnabled() || Doomed(Owner())) return false;
    // Canvases above are checked for their enabled flag alone; inactive or destroyed ancestors
    // were ruled out by the line above.
    for (const Object* o = Owner().Parent(); o; o = o->Parent())
        if (const Canvas* c = o->GetComponent<Canvas>(); c && !c->Enabled()) return false;
    return true;
}

// Sizes and places a root canvas. With a 1600 x 1200 screen and scale 2, an overlay becomes 800 x
// 600 units centred at (800, 600) with world scale 2, so one world unit is one pixel.
void Canvas::UpdateRoot() {
    Vec2 screen = ScreenSize();
    float scale = ScaleFactor();
    // Written as a negated test so that NaN is caught along with zero and negative values; the
    // divisions below need a finite positive scale.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    Vec2 size{screen.x / scale, screen.y / scale};
    RectTransform* rt = Owner().GetComponent<RectTransform>();
    if (!rt) return;  // made at creation; gone only when removed on purpose
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetDrivenSize(size);
    Transform& t = GetTransform();
    Vec3 position{screen.x * 0.5f, screen.y * 0.5f, 0};
    float worldScale = scale;
    if (const Camera* cam = RenderCamera()) {
        Vec3 camPos = cam->GetTransform().Position();
        position = {camPos.x, camPos.y, camPos.z + planeDistance_};
        // The view is twice the orthographic size high. With size 5 and a canvas 600 units high
        // the scale is 10 / 600, so the canvas fills the height exactly.
        worldScale = size.y > 0 ? 2 * cam->OrthographicSize() / size.y : 1;
    }
    t.SetPosition(position);
    t.SetRotation(Quat::Identity());
    // The local scale cancels the parent's: for a world scale of 1 under a parent scaled by 2 it
    // is 0.5. A zero parent scale cannot be cancelled, so the value is then used undivided.
    Vec3 parentScale = t.Parent() ? t.Parent()->LossyScale() : Vec3::One();
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    t.SetLocalScale(
        {div(worldScale, parentScale.x), div(worldScale, parentScale.y), div(worldScale, parentScale.z)});
}

void Canvas::ForceUpdateCanvases() {
    const Scene* scene = CurrentScene();
    if (!scene) return;
    // Indexes, not iterators: nothing here adds canvases, but the list may be reordered by none.
    auto& list = LiveCanvases();
    for (std::size_t i = 0; i < list.size(); ++i) {
        Canvas* c = list[i];
        // Nested canvases are passed over because their rectangles are laid out as part of the
        // root's tree.
        if (&c->GetScene() != scene || c->IsDestroyed() || Doomed(c->Owner()) || !c->IsRootCanvas()) continue;
        // The root's own placement follows the screen and its camera every time (a change
        // there marks the canvas); the tree below is laid out again only when marked.
        c->UpdateRoot();
        if (!c->LayoutDirty()) continue;
        const RectTransform* rt = c->Owner().GetComponent<RectTransform>();
        UiRect own = rt ? rt->Rect() : UiRect{};
        Object& o = c->Owner();
        // Starts at the children, since UpdateRoot has already set the root's own rectangle.
        for (std::size_t k = 0; k < o.ChildCount(); ++k) LayoutTree(*o.Child(k), own);
        ++g_layoutRuns;
        // Cleared after the pass, so that marks made by the layout itself do not cause another run
        // next time.
        c->ClearLayoutDirty();
    }
}

std::uint64_t Canvas::LayoutRuns() {
    return g_layoutRuns;
}

// The result is emptied before the scene check, so without a current scene the caller gets an
// empty list and not stale pointers.
void Canvas::DrawingCanvases(std::vector<Canvas*>& out) {
    out.clear();
    const Scene* scene = CurrentScene();
    if (!scene) return;
    for (Canvas* c : LiveCanvases())
        if (&c->GetScene() == scene && c->IsDrawingCanvas() && c->IsDrawn()) out.push_back(c);
    std::sort(out.begin(), out.end(), DrawsBefore);
}

// ---- CanvasScaler ----

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    // A scale of zero or less falls back to 1, as callers divide by the result.
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    // Keeps zero and negative sizes away from the divisions and logarithms below.
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float wx = screen.x / referenceResolution.x;
    float wy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        // For a 1600 x 600 screen and an 800 x 600 reference the ratios are 2 and 1: Expand gives
        // 1 and a canvas of 1600 x 600 units, Shrink gives 2 and one of 800 x 300.
        case ScreenMatchMode::Expand:
            return std::min(wx, wy);
        case ScreenMatchMode::Shrink:
            return std::max(wx, wy);
        case ScreenMatchMode::MatchWidthOrHeight: {
            float t = Clamp01(matchWidthOrHeight);
            // Blending logarithms treats doubling and halving evenly: ratios 2 and 0.5 at t = 0.5
            // give 1, where a plain average would give 1.25.
            return std::exp2(Lerp(std::log2(wx), std::log2(wy), t));
        }
    }
    return 1;
}

// ---- CanvasGroup ----

void CanvasGroup::SetAlpha(float alpha) {
    if (AssignChanged(alpha_, alpha)) NoteDrawnChange();
}

GroupState GroupStateOf(const Object& object) {
    GroupState s;
    for (const Object* o = &object; o; o = o->Parent()) {
        const CanvasGroup* g = o->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        s.alpha *= g->Alpha();
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        s.interactable = s.interactable && g->interactable;
        // Breaks after the group's own values are applied, so it cuts off only the groups above
        // it.
        if (g->ignoreParentGroups) break;
    }
    return s;
}

bool HierarchyBefore(const Object& a, const Object& b) {
    constexpr std::size_t kMaxDepth = 64;
    std::array<const Object*, kMaxDepth> pa{}, pb{};
    std::size_t na = 0, nb = 0;
    for (const Object* o = &a; o && na < kMaxDepth; o = o->Parent()) pa[na++] = o;
    for (const Object* o = &b; o && nb < kMaxDepth; o = o->Parent()) pb[nb++] = o;
    // Walk down from the roots while the paths agree.
    std::size_t i = na, j = nb;
    while (i > 0 && j > 0 && pa[i - 1] == pb[j - 1]) {
        --i;
        --j;
    }
    if (i == 0) return j > 0;  // a is an ancestor of b (or the same object: not before)
    if (j == 0) return false;  // b is an ancestor of a
    // For the paths root, panel, x and root, menu, y the loop stops at panel and menu, and their
    // sibling indexes decide for everything below them.
    return pa[i - 1]->SiblingIndex() < pb[j - 1]->SiblingIndex();
}

// ---- the walk ----

namespace detail {
namespace {

// The state is passed by value, so what a node adds reaches its descendants but never its
// siblings. An inactive or destroyed object ends the walk for its whole subtree.
void WalkNode(const Object& o, const Canvas& drawing, UiWalkState s, UiWalkVisitor& v, bool top) {
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
    // The top node is the canvas being drawn; testing it too would stop a canvas with
    // overrideSorting from drawing anything.
    if (!top)
        if (const Canvas* nested = o.GetComponent<Canvas>()) {
            if (!nested->Enabled() || nested->OverrideSorting()) return;  // hidden, or drawn on its own
        }
    if (const CanvasGroup* g = o.GetComponent<CanvasGroup>(); g && g->Enabled()) {
        // Replaces what was inherited instead of combining with it, which matches the early break
        // in GroupStateOf.
        if (g->ignoreParentGroups) {
            s.alpha = g->Alpha();
            s.blocksRaycasts = g->blocksRaycasts;
        } else {
            s.alpha *= g->Alpha();
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        }
    }
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (const RectMask2D* rm = o.GetComponent<RectMask2D>(); rm && rm->Enabled() && rt) {
        UiRect r = ScreenBounds(*rt, drawing);
        // Set before this object's graphics are visited, so the mask clips them as well as the
        // children. Nested masks can only narrow the clip.
        s.clip = s.clipped ? UiRect::Intersect(s.clip, r) : r;
        s.clipped = true;
    }
    const Mask* mask = o.GetComponent<Mask>();
    const Graphic* shape = nullptr;
    // The first active graphic on the object gives the mask its shape; without one the mask has no
    // effect.
    if (mask && mask->Enabled() && rt)
        for (std::size_t i = 0; i < o.ComponentCount() && !shape; ++i)
            if (auto* g = ComponentCast<Graphic>(o.ComponentAt(i)); g && g->IsActiveAndEnabled()) shape = g;
    int tag = -1;
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
        auto* g = ComponentCast<Graphic>(o.ComponentAt(i));
        if (!g || !g->IsActiveAndEnabled() || g->IsDestroyed()) continue;
        // The visitor is told which graphic is the mask shape, and the tag it returns for that one
        // is handed to the descendants below.
        int t = v.Visit(*g, s, g == shape);
        if (g == shape) tag = t;
    }
    // Added after the object's own graphics, so the mask applies to descendants only. Masks past
    // kMaxMasks are counted but not stored, so maskCount can exceed the number of valid entries in
    // masks.
    if (shape) {
        if (s.maskCount < UiWalkState::kMaxMasks) s.masks[static_cast<std::size_t>(s.maskCount)] = rt;
        ++s.maskCount;
        s.maskTag = tag;
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) WalkNode(*o.Child(i), drawing, s, v, false);
}

}  // namespace

void WalkCanvas(const Canvas& canvas, UiWalkVisitor& visitor) {
    UiWalkState s;
    // Starts at the parent because WalkNode applies the canvas's own group; starting at the owner
    // would turn an alpha of 0.5 into 0.25. Clips and masks from above are not carried over.
    if (const Object* parent = canvas.Owner().Parent()) {
        GroupState g = GroupStateOf(*parent);
        s.alpha = g.alpha;
        s.blocksRaycasts = g.blocksRaycasts;
    }
    WalkNode(canvas.Owner(), canvas, s, visitor, true);
}

// Gives the upright box around the four corners, so a rotated rectangle gets a larger one: a 10 x
// 10 square turned by 45 degrees yields about 14.1 x 14.1.
UiRect ScreenBounds(const RectTransform& rect, const Canvas& canvas) {
    auto corners = rect.WorldCorners();
    Vec2 p = canvas.WorldToScreen(corners[0]);
    float x0 = p.x, x1 = p.x, y0 = p.y, y1 = p.y;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        Vec2 q = canvas.WorldToScreen(corners[i]);
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The reference is the left operand: Less with reference 1 passes over a buffer value of 2 and
// fails over 1.
bool StencilPasses(StencilCompare compare, int reference, int buffer) {
    switch (compare) {
        case StencilCompare::Never:
            return false;
        case StencilCompare::Less:
            return reference < buffer;
        case StencilCompare::Equal:
            return reference == buffer;
        case StencilCompare::LessEqual:
            return reference <= buffer;
        case StencilCompare::Greater:
            return reference > buffer;
        case StencilCompare::NotEqual:
            return reference != buffer;
        case StencilCompare::GreaterEqual:
            return reference >= buffer;
        case StencilCompare::Disabled:
        case StencilCompare::Always:
            return true;
    }
    return true;
}

}  // namespace detail
}  // namespace engine
