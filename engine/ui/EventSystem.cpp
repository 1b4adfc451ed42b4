/*
 * Finds the UI objects under a screen point and turns the pointer's down, move and up into handler
 * calls. Enabled systems wait in one shared list whose front is in charge; the others skip their
 * updates. Update passes the pointer position to PointerDown, PointerMoved and PointerUp, which
 * share one event record and the remembered press, click and drag handlers. PointerUp and
 * CancelPress both end a press through ReleaseHandlers. A handler may end the press from inside
 * its call, so PointerMoved reads the press state again after calling out.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiWalk.h"

namespace engine {
namespace {
// Enabled event systems in the order they were enabled; the first one is in charge.
std::vector<EventSystem*>& EnabledSystems() {
    static std::vector<EventSystem*> list;
    return list;
}

// Must run after each change to the list, because UiRaycaster is told separately who is current.
// With A and B enabled in that order, disabling A hands over to B; enabling A again puts it at the
// back, so B stays.
void Elect() {
    auto& list = EnabledSystems();
    UiRaycaster::SetCurrent(list.empty() ? nullptr : list.front());
}

// Collects, in drawing order, the objects of the graphics that take a ray cast at one point.
class HitVisitor final : public detail::UiWalkVisitor {
  public:
    HitVisitor(const Canvas& canvas, Vec2 screen, std::vector<Object*>& hits)
        : screen_(screen), world_(canvas.ScreenToWorld(screen)), hits_(hits) {}

    int Visit(Graphic& g, const detail::UiWalkState& s, bool) override {
        if (!g.raycastTarget || !s.blocksRaycasts) return -1;
        const RectTransform* rt = g.GetRectTransform();
        if (!rt || !rt->ContainsWorldPoint(world_)) return -1;
        if (s.clipped && !s.clip.Contains(screen_)) return -1;
        // The stencil count at the point: the masks above that cover it, outermost first.
        int covered = 0;
        // Counting stops at the first mask that misses the point, so a point inside an inner mask
        // but outside the outer one counts 0. With two masks and only the outer one covering the
        // point, covered is 1, and a graphic asking for Equal to 2 is not hit.
        int kept = std::min(s.maskCount, detail::UiWalkState::kMaxMasks);
        while (covered < kept && s.masks[static_cast<std::size_t>(covered)]->ContainsWorldPoint(world_))
            ++covered;
        Material m = g.GetMaterialForRendering();
        auto compare = static_cast<StencilCompare>(
            m.GetInt(Material::kStencilComp, static_cast<int>(StencilCompare::Always)));
        if (!detail::StencilPasses(compare, m.GetInt(Material::kStencilRef, 0), covered)) return -1;
        if (hits_.empty() || hits_.back() != &g.Owner()) hits_.push_back(&g.Owner());
        return -1;
    }

  private:
    Vec2 screen_;
    Vec3 world_;
    std::vector<Object*>& hits_;
};

std::vector<Canvas*>& ScratchCanvases() {
    static std::vector<Canvas*> list;
    return list;
}

}  // namespace

EventSystem::~EventSystem() {
    auto& list = EnabledSystems();
    // A system that is not enabled is not in the list, and its end needs no election. One still
    // listed must leave now, or the current pointer would dangle.
    if (std::find(list.begin(), list.end(), this) != list.end()) {
        std::erase(list, this);
        Elect();
    }
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<Object*>& hits) {
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*>& canvases = ScratchCanvases();
    Canvas::DrawingCanvases(canvases);
    // Marks where this call's hits begin, so the reversal leaves the caller's earlier entries in
    // place: with X present and A, B drawn in that order, the result is X, B, A.
    std::size_t first = hits.size();
    for (Canvas* c : canvases) {
        const GraphicRaycaster* r = c->Owner().GetComponent<GraphicRaycaster>();
        if (!r || !r->Enabled()) continue;
        HitVisitor visitor(*c, screen, hits);
        detail::WalkCanvas(*c, visitor);
    }
    std::reverse(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end());  // topmost first
    for (UiHitSource* s : sources_) s->Raycast(screen, hits);
}

void EventSystem::AddSource(UiHitSource* source) {
    if (!source || std::find(sources_.begin(), sources_.end(), source) != sources_.end()) return;
    sources_.push_back(source);
}

void EventSystem::RemoveSource(UiHitSource* source) {
    std::erase(sources_, source);
}

EventSystem* EventSystem::Current() {
    auto& list = EnabledSystems();
    return list.empty() ? nullptr : list.front();
}

Object* EventSystem::PressedObject() const {
    Component* c = pressHandler_.Get();
    return pressing_ && c ? &c->Owner() : nullptr;
}

void EventSystem::OnEnable() {
    auto& list = EnabledSystems();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    Elect();
}

void EventSystem::OnDisable() {
    // The successor is elected before the press is cancelled, so handlers called by CancelPress
    // already see the new current system.
    std::erase(EnabledSystems(), this);
    Elect();
    CancelPress();
}

Object* EventSystem::TopHit(Vec2 position) {
    hits_.clear();
    RaycastAll(position, hits_);
    return hits_.empty() ? nullptr : hits_.front();
}

void EventSystem::Update() {
    if (Current() != this) return;
    const Input& input = Input::Current();
    Vec2 position = input.PointerPosition();
    if (input.PointerDown()) PointerDown(position);
    // The release frame skips PointerMoved, so its movement neither starts a drag nor sends
    // OnDrag. A pointer that jumps past the threshold in that very frame can still click.
    if (pressing_ && !input.PointerUp()) PointerMoved(position);
    // A handler may have switched this event system off; it has ended the press then.
    if (input.PointerUp() && pressing_) PointerUp(position);
}

void EventSystem::PointerDown(Vec2 position) {
    if (pressing_) CancelPress();  // a press whose release was never seen
    event_ = {};
    event_.position = event_.pressPosition = position;
    Object* hit = TopHit(position);
    event_.hit = hit;
    pressing_ = true;
    eligibleForClick_ = true;
    Component* down = FindEventHandler<IPointerDownHandler>(hit);
    clickHandler_ = FindEventHandler<IPointerClickHandler>(hit);
    dragHandler_ = FindEventHandler<IDragHandler>(hit);
    // Without a pointer-down handler, the click handler holds the press (and gets its release).
    pressHandler_ = down ? down : clickHandler_.Get();
    if (down)
        if (auto* h = dynamic_cast<IPointerDownHandler*>(down)) h->OnPointerDown(event_);
}

void EventSystem::PointerMoved(Vec2 position) {
    event_.delta = position - event_.position;
    event_.position = position;
    Component* drag = dragHandler_.Get();
    if (!drag || !drag->IsActiveAndEnabled()) return;
    if (!event_.dragging) {
        // Distance counts from the press point, not the last frame: at a threshold of 10, three
        // moves of 4 in one direction start the drag on the third, at 12. OnDrag follows at once
        // with a delta of only 4.
        if ((position - event_.pressPosition).Length() < dragThreshold) return;
        // Set before OnBeginDrag so that a cancel from inside the handler still sends OnEndDrag.
        event_.dragging = true;
        if (auto* b = dynamic_cast<IBeginDragHandler*>(drag)) b->OnBeginDrag(event_);
        Component* press = pressHandler_.Get();
        if (press && press != drag) {
            // The drag takes the press over: the pressed control lets go without a click.
            if (auto* up = dynamic_cast<IPointerUpHandler*>(press)) up->OnPointerUp(event_);
            pressHandler_.Reset();
            eligibleForClick_ = false;
        }
        if (!pressing_) return;  // the handlers ended it
        drag = dragHandler_.Get();
        if (!drag) return;
    }
    if (event_.delta.x != 0 || event_.delta.y != 0)
        if (auto* d = dynamic_cast<IDragHandler*>(drag)) d->OnDrag(event_);
}

void EventSystem::PointerUp(Vec2 position) {
    event_.delta = position - event_.position;
    event_.position = position;
    // Cleared before any handler runs, so disabling the system from OnPointerUp makes CancelPress
    // return at once instead of ending the press twice.
    pressing_ = false;
    bool dragging = event_.dragging;
    auto [click, drag] = ReleaseHandlers();
    if (eligibleForClick_ && !dragging) {
        // Casts again because the pointer may now be over something else. The click needs the very
        // same component: down on one button and up on another gives none.
        Object* hit = TopHit(position);
        event_.hit = hit;
        Component* under = FindEventHandler<IPointerClickHandler>(hit);
        if (under && under == click.Get())
            if (auto* c = dynamic_cast<IPointerClickHandler*>(under)) c->OnPointerClick(event_);
    }
    if (dragging)
        if (Component* d = drag.Get(); d && d->IsActiveAndEnabled())
            if (auto* e = dynamic_cast<IEndDragHandler*>(d)) e->OnEndDrag(event_);
    eligibleForClick_ = false;
}

EventSystem::Released EventSystem::ReleaseHandlers() {
    Ref<Component> press = pressHandler_;
    Released released{clickHandler_, dragHandler_};
    pressHandler_.Reset();
    clickHandler_.Reset();
    dragHandler_.Reset();
    // Empty when a drag has already taken the press over, so that control gets no second
    // pointer-up.
    if (Component* p = press.Get())
        if (auto* up = dynamic_cast<IPointerUpHandler*>(p)) up->OnPointerUp(event_);
    return released;
}

void EventSystem::CancelPress() {
    if (!pressing_) return;
    pressing_ = false;
    eligibleForClick_ = false;
    bool dragging = event_.dragging;
    Ref<Component> drag = ReleaseHandlers().drag;
    // Unlike PointerUp, this does not ask whether the drag handler is still enabled, so one that
    // is disabled by now still gets its OnEndDrag.
    if (dragging)
        if (Component* d = drag.Get())
            if (auto* e = dynamic_cast<IEndDragHandler*>(d)) e->OnEndDrag(event_);
}

void RegisterEventSystem() {
    ComponentRegistry::Register<EventSystem>();
}

void RegisterUiComponents() {
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CanvasScaler>();
    ComponentRegistry::Register<GraphicRaycaster>();
    ComponentRegistry::Register<CanvasGroup>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<RawImage>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<Mask>();
    ComponentRegistry::Register<RectMask2D>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Toggle>();
    ComponentRegistry::Register<Slider>();
    ComponentRegistry::Register<ScrollRect>();
    ComponentRegistry::Register<VerticalLayoutGroup>();
    // Delegates so that both entry points register EventSystem the same way.
    RegisterEventSystem();
}

}  // namespace engine
