/*
 * Keeps the stack of shown screens, loads screens from templates on demand and dims what lies
 * behind the topmost screen that asks for it. GameUI is a static front: its calls find the current
 * scene's GameUIStack, and most log an error and answer with a neutral value when there is none.
 * The stack holds two separate records, the table of known screens by type (layers_) and the list
 * of shown ones in order (activeLayers_), so a screen can be known without being shown. One
 * backdrop is shared by all screens and moves between them whenever the list changes.
 * GameUI::Initialise must run in a scene before the calls that need a stack.
 */
#include "game/ui/GameUI.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/foundation/GameExtensions.h"
#include "game/ui/UIButton.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UIImageCutout.h"
#include "game/ui/UIParallax.h"
#include "game/ui/UISafeArea.h"
#include "game/ui/UISlider.h"
#include "game/ui/UIToggle.h"
#include "game/ui/UITransition.h"

namespace fruitcup {
namespace {

// The stack the front reached last, so that it need not search the scene on every call. Not
// state: the stack clears it when it goes, and it is used only while its scene is the current one.
GameUIStack* g_reached = nullptr;

// Walks up the parents because a destroyed ancestor takes the object with it, even when the object
// itself is not marked yet. Null counts as not doomed.
bool Doomed(const engine::Object* o) {
    for (; o; o = o->Parent())
        if (o->IsDestroyed()) return true;
    return false;
}

void ResetLocal(engine::Object& o) {
    GameExtensions::Reset(o.GetTransform(), Space::Local);
}

// The current scene's stack; none, with a log line naming the call, when there is none.
GameUIStack* Stack(std::string_view call) {
    GameUIStack* stack = GameUI::Current();
    if (!stack)
        engine::LogError("GameUI::" + std::string(call) +
                         ": no screen stack in this scene (GameUI::Initialise has not run here, or "
                         "its UI root is gone)");
    return stack;
}

}  // namespace

// --- the stack ---------------------------------------------------------------------------------

GameUIStack::~GameUIStack() {
    // Cleared only when it points at this stack: after GameUI::Initialise has replaced a stack,
    // g_reached already names the new one and must stay.
    if (g_reached == this) g_reached = nullptr;
}

void GameUIStack::OnDestroy() {
    if (g_reached == this) g_reached = nullptr;
}

void GameUIStack::Initialise(engine::Canvas& canvas) {
    canvas_ = &canvas;
    // Remembered now because EventSystem::Current() does not answer a switched-off system;
    // Interactable(true) needs this reference to switch it on again.
    eventSystem_ = engine::EventSystem::Current();
    renderCamera_ = canvas.WorldCamera().Get();
    // Comes after canvas_ is set, since without a canvas it makes nothing.
    InstantiateImageFade();
}

UILayer* GameUIStack::Registered(std::type_index type) const {
    auto it = layers_.find(type);
    if (it == layers_.end()) return nullptr;
    UILayer* layer = it->second.Get();
    // A screen that is going away counts as unknown, so Find loads a fresh copy instead of handing
    // out a dying one. The old entry stays in the table until Register overwrites it or Unregister
    // drops it.
    if (!layer || Doomed(&layer->Owner())) return nullptr;
    return layer;
}

std::size_t GameUIStack::RegisteredCount() const {
    // Counted through Registered, not taken from layers_.size(), because the table can still hold
    // entries of screens that are gone.
    std::size_t n = 0;
    for (const auto& [type, ref] : layers_)
        if (Registered(type)) ++n;
    return n;
}

UILayer* GameUIStack::Find(std::type_index type, std::string_view typeName) {
    if (UILayer* found = Registered(type)) return found;
    return Load(type, typeName);
}

UILayer* GameUIStack::Load(std::type_index type, std::string_view typeName) {
    // The type name doubles as the template's name: UITransition is loaded from "UI/UITransition".
    std::string path = "UI/" + std::string(typeName);
    const engine::Object* templ = engine::Resources::LoadTemplate(path);
    if (!templ) {
        engine::LogError("no screen " + std::string(typeName) + ": " + engine::Resources::LastError());
        return nullptr;
    }
    engine::Scene& scene = GetScene();
    engine::Object* copy = scene.Instantiate(*templ);
    if (!copy->ActiveSelf()) {
        engine::LogWarning(path + ": a screen's root must be active; it is activated");
        copy->SetActive(true);
    }
    UILayer* screen = copy->GetComponent<UILayer>();
    // The type must match exactly; a derived class is refused too. The table is keyed by the
    // object's real type, so a later look-up by the requested type would not find it and would
    // load yet another copy.
    if (!screen || std::type_index(typeid(*screen)) != type) {
        engine::LogError(path + ".json holds no " + std::string(typeName) + " on its root");
        // The refused screen may have entered the table under its own type; it is taken out so
        // that no look-up answers the copy destroyed next.
        if (screen) Unregister(screen);
        scene.Destroy(copy);
        return nullptr;
    }
    // Without a canvas there is no group, and the copy stays where Instantiate put it.
    if (engine::RectTransform* group = GetLayer(screen->Traits().layer))
        copy->SetParent(&group->Owner(), false);
    // Done after the change of parent, because local values are relative to the parent.
    ResetLocal(*copy);
    return screen;
}

UILayer* GameUIStack::Top() const {
    // The last screen added is the top one. References whose screen is gone are passed over, so no
    // Prune is needed first.
    for (auto it = activeLayers_.rbegin(); it != activeLayers_.rend(); ++it)
        if (UILayer* l = it->Get()) return l;
    return nullptr;
}

void GameUIStack::HideOnTop() {
    UILayer* top = Top();
    // A top screen with manualHide blocks the call: nothing below it is hidden in its place.
    if (top && !top->Traits().manualHide) top->Hide();
}

void GameUIStack::HideAll(bool ignoreManualHide) {
    // Hiding changes the stack; walk a copy of it, top first.
    std::vector<engine::Ref<UILayer>> shown = activeLayers_;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        UILayer* l = it->Get();
        // The copy holds references, so a screen that went while an earlier one was hiding is
        // skipped.
        if (l && (ignoreManualHide || !l->Traits().manualHide)) l->Hide();
    }
}

// Calls are not counted: a single true undoes any number of calls with false.
void GameUIStack::Interactable(bool interactable) {
    if (!interactable) {
        if (engine::EventSystem* events = eventSystem_.Get()) {
            events->SetEnabled(false);
            switchedOff_.emplace_back(events);
        }
        // A second event system (one the scene brought along) would take charge as soon as the
        // first is off and keep the UI taking touches; it is switched off with it.
        while (engine::EventSystem* other = engine::EventSystem::Current()) {
            // On a first call the list holds one entry just before the second system goes off, so
            // the warning comes once: with three systems the sizes seen here are 1 and 2.
            if (switchedOff_.size() == 1)
                engine::LogWarning(
                    "more than one UI event system in the scene; all are switched off together");
            // Switching the system off is what makes Current() move on to the next one, and so
            // what ends this loop.
            other->SetEnabled(false);
            switchedOff_.emplace_back(other);
        }
        return;
    }
    for (auto& ref : switchedOff_)
        if (engine::EventSystem* events = ref.Get()) events->SetEnabled(true);
    switchedOff_.clear();
    // The stack's own system is switched on even when the list is empty, so true works without an
    // earlier false.
    if (engine::EventSystem* events = eventSystem_.Get()) events->SetEnabled(true);
}

void GameUIStack::Renderer(bool enable) {
    // Only the canvas component is switched; the screens and their order stay as they are.
    if (engine::Canvas* c = canvas_.Get()) c->SetEnabled(enable);
}

void GameUIStack::SetRenderCamera(engine::Camera* camera) {
    if (engine::Canvas* c = canvas_.Get()) c->SetWorldCamera(camera);
}

int GameUIStack::ActiveElementCount() {
    // References of destroyed screens are dropped first, so the size counts living screens only.
    Prune();
    return static_cast<int>(activeLayers_.size());
}

float GameUIStack::CanvasScaleFactor() const {
    const engine::Canvas* c = canvas_.Get();
    return c ? c->ScaleFactor() : 1.0f;
}

void GameUIStack::Prune() {
    std::erase_if(activeLayers_, [](const engine::Ref<UILayer>& l) { return !l.Get(); });
}

void GameUIStack::Add(UILayer* element) {
    if (!element) return;
    Prune();
    // A screen already in the list is not entered twice and keeps its place there; it is still
    // moved to the end of its siblings below.
    if (std::find(activeLayers_.begin(), activeLayers_.end(), element) == activeLayers_.end())
        activeLayers_.emplace_back(element);
    element->Owner().SetAsLastSibling();
    if (!screenFade_ && canvas_ && !Doomed(&canvas_->Owner()))
        InstantiateImageFade();  // the old one went with a screen
    UpdateScreenFadeSibling();
}

void GameUIStack::Remove(UILayer* element) {
    auto it = std::find(activeLayers_.begin(), activeLayers_.end(), element);
    // Hiding a screen that is not on the stack changes nothing, the backdrop included.
    if (it == activeLayers_.end()) return;
    activeLayers_.erase(it);
    Prune();
    // Runs after the erase; otherwise the backdrop could be given to the very screen that is
    // leaving.
    UpdateScreenFadeSibling();
}

void GameUIStack::Register(UILayer* element) {
    if (!element) return;
    engine::Ref<UILayer>& entry = layers_[std::type_index(typeid(*element))];
    // An entry gives way only when its screen is gone or going. The look-up above makes an empty
    // entry for a new type, which is filled below.
    if (entry.Get() && entry.Get() != element && !Doomed(&entry->Owner())) return;  // the first one stays
    entry = element;
}

void GameUIStack::Unregister(UILayer* element) {
    if (!element) return;
    auto it = layers_.find(std::type_index(typeid(*element)));
    // The entry goes only if it names this screen or nobody. A second copy of the same type,
    // turned away by Register, must not remove the first one when it leaves.
    if (it != layers_.end() && (it->second.Get() == element || !it->second.Get())) layers_.erase(it);
}

engine::RectTransform* GameUIStack::GetLayer(int layer) {
    // Groups are made on first use and kept. One whose object is gone is dropped here and built
    // anew.
    if (auto it = groups_.find(layer); it != groups_.end()) {
        if (engine::RectTransform* found = it->second.Get()) return found;
        groups_.erase(it);
    }
    engine::Canvas* canvas = canvas_.Get();
    if (!canvas) return nullptr;
    engine::Object& root = canvas->Owner();
    engine::Object* group = root.GetScene().CreateObject("Layer: " + std::to_string(layer));
    group->SetLayer(root.Layer());
    auto* rect = group->AddComponent<engine::RectTransform>();
    group->SetParent(&root, false);
    ResetLocal(*group);
    rect->Stretch();
    // Negative layers are placed at 0: cast straight to std::size_t, -1 would become a huge index.
    auto position = [](int n) { return static_cast<std::size_t>(std::max(n, 0)); };
    group->SetSiblingIndex(position(layer));
    groups_[layer] = rect;
    // Putting in a group shifts its siblings, so every living group is set to the index of its own
    // number again.
    for (auto& [n, g] : groups_)
        if (engine::RectTransform* r = g.Get()) r->Owner().SetSiblingIndex(position(n));
    auto* sorting = group->AddComponent<engine::Canvas>();
    sorting->SetOverrideSorting(true);
    sorting->sortingLayerName = canvas->sortingLayerName;
    // The order follows from the layer's number, so groups keep a fixed distance: layer 0 gets 0
    // and layer 2 gets twice LAYER_ORDER_SPACING.
    sorting->SetSortingOrder(layer * GameUI::LAYER_ORDER_SPACING);
    group->AddComponent<engine::GraphicRaycaster>();
    return rect;
}

void GameUIStack::UpdateScreenFadeSibling() {
    engine::Image* fade = screenFade_.Get();
    if (!fade || Doomed(&fade->Owner())) return;
    engine::Object& backdrop = fade->Owner();
    // Searches from the top for the first screen with the fade trait. With A (fade) below B (no
    // fade), the backdrop goes into A, and B gets none.
    for (auto it = activeLayers_.rbegin(); it != activeLayers_.rend(); ++it) {
        UILayer* l = it->Get();
        if (!l || !l->Traits().fade || Doomed(&l->Owner())) continue;
        if (!backdrop.ActiveSelf()) backdrop.SetActive(true);
        backdrop.SetParent(&l->Owner(), false);
        ResetLocal(backdrop);
        // As the screen's first child the backdrop lies behind the screen's own content but in
        // front of the screens beneath it.
        backdrop.SetAsFirstSibling();
        return;
    }
    engine::Canvas* canvas = canvas_.Get();
    // No shown screen wants the backdrop. It goes back to the canvas so that it is not destroyed
    // along with the screen it was last in.
    if (canvas && !Doomed(&canvas->Owner())) backdrop.SetParent(&canvas->Owner(), true);
    backdrop.SetAsLastSibling();
    backdrop.SetActive(false);
}

void GameUIStack::InstantiateImageFade() {
    engine::Canvas* canvas = canvas_.Get();
    if (!canvas) return;
    engine::Object* o = canvas->GetScene().CreateObject("ScreenFade");
    auto* rect = o->AddComponent<engine::RectTransform>();
    auto* image = o->AddComponent<engine::Image>();
    screenFade_ = image;
    o->SetParent(&canvas->Owner(), false);
    ResetLocal(*o);
    rect->Stretch({-2, -2}, {2, 2});
    auto* button = o->AddComponent<engine::Button>();
    // The button is there only to take taps; without a transition, a press does not change the
    // backdrop's look.
    button->transition = engine::Transition::None;
    // The backdrop lives in this stack's scene, so the reference cannot outlive its table.
    button->onClick.Subscribe([stack = engine::Ref<GameUIStack>(this)] {
        // The tap hides the top screen, which need not be the one holding the backdrop. HideOnTop
        // still spares a screen with manualHide.
        if (GameUIStack* s = stack.Get()) s->HideOnTop();
    });
    image->SetColor({0, 0, 0, 1});
    // The colour is full black and the canvas alpha does the dimming: 1 x 0.75 gives an opacity of
    // 0.75.
    image->SetCanvasAlpha(0.75f);
    // Starts hidden; UpdateScreenFadeSibling switches it on once a screen with the fade trait is
    // shown.
    o->SetActive(false);
}

engine::Camera* GameUIStack::RenderCamera() const {
    return renderCamera_.Get();
}
engine::Canvas* GameUIStack::GetCanvas() const {
    return canvas_.Get();
}
engine::Image* GameUIStack::ScreenFade() const {
    return screenFade_.Get();
}
engine::EventSystem* GameUIStack::GetEventSystem() const {
    return eventSystem_.Get();
}

void GameUIStack::ActiveLayers(std::vector<UILayer*>& out) const {
    out.clear();
    // Listed from the bottom of the stack to the top.
    for (const auto& l : activeLayers_)
        if (UILayer* layer = l.Get()) out.push_back(layer);
}

UILayer* GameUIStack::FindShown(std::string_view typeName) const {
    // Searches from the bottom, so of two shown screens with the same type name the lower one is
    // answered.
    for (const auto& l : activeLayers_)
        if (UILayer* layer = l.Get(); layer && layer->TypeName() == typeName) return layer;
    return nullptr;
}

// --- the front ---------------------------------------------------------------------------------

void GameUI::Initialise() {
    RegisterUiTypes();
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) {
        engine::LogError("GameUI::Initialise: no engine is running; no screen stack is made");
        return;
    }
    engine::Scene& scene = engine->scene;
    // Starting afresh: an earlier stack of this scene goes now, and its backdrop with it, so
    // that nothing it held can dim the screen or take a tap any more. Input it switched off comes
    // back on first; the new stack could not find those event systems again.
    while (GameUIStack* old = scene.FindComponent<GameUIStack>(true)) {
        old->Interactable(true);
        // Destroyed separately because the backdrop may sit inside a screen instead of under the
        // canvas.
        if (engine::Image* fade = old->ScreenFade()) scene.Destroy(&fade->Owner());
        // Only the stack component goes; its canvas stays, and the search below can use it again.
        scene.Destroy(old);
    }
    engine::Canvas* canvas = nullptr;
    if (const UICanvas* marker = scene.FindComponent<UICanvas>()) {
        canvas = marker->Owner().GetComponent<engine::Canvas>();
        if (!canvas) engine::LogError("the scene's UICanvas has no canvas; a new UI root is built");
    }
    // Reached when the scene has no UICanvas marker, or one whose object carries no canvas.
    if (!canvas) canvas = UICanvas::InstantiateUIDocument();
    auto* stack = canvas->Owner().AddComponent<GameUIStack>();
    g_reached = stack;
    stack->Initialise(*canvas);
}

GameUIStack* GameUI::Current() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) return nullptr;
    // The remembered stack is used only if it still lives and belongs to the running engine's
    // scene; after a change of engine or scene the search below finds the right one.
    if (g_reached && !g_reached->IsDestroyed() && &g_reached->GetScene() == &engine->scene) return g_reached;
    GameUIStack* found = engine->scene.FindComponent<GameUIStack>(true);
    // A failed search is not remembered, so a stack made later is found by the next call.
    if (found) g_reached = found;
    return found;
}

UILayer* GameUI::Find(std::type_index type, std::string_view typeName) {
    GameUIStack* s = Current();
    if (!s) {
        // Called only for its message, so the text with the type name is not built on calls that
        // succeed.
        Stack("Get<" + std::string(typeName) + ">");  // the log line
        return nullptr;
    }
    return s->Find(type, typeName);
}

UILayer* GameUI::Registered(std::type_index type) {
    GameUIStack* s = Stack("Registered");
    return s ? s->Registered(type) : nullptr;
}

UILayer* GameUI::Get() {
    GameUIStack* s = Stack("Get");
    return s ? s->Top() : nullptr;
}

void GameUI::HideOnTop() {
    if (GameUIStack* s = Stack("HideOnTop")) s->HideOnTop();
}

void GameUI::HideAll(bool ignoreManualHide) {
    if (GameUIStack* s = Stack("HideAll")) s->HideAll(ignoreManualHide);
}

void GameUI::Interactable(bool interactable) {
    if (GameUIStack* s = Stack("Interactable")) s->Interactable(interactable);
}

bool GameUI::IsInteractable() {
    // Asks the engine and not the stack, so it also works where no stack exists. It turns false
    // after Interactable(false), which leaves no event system in charge.
    return engine::EventSystem::Current() != nullptr;
}

void GameUI::Renderer(bool enable) {
    if (GameUIStack* s = Stack("Renderer")) s->Renderer(enable);
}

void GameUI::SetRenderCamera(engine::Camera* camera) {
    if (GameUIStack* s = Stack("SetRenderCamera")) s->SetRenderCamera(camera);
}

engine::Camera* GameUI::RenderCamera() {
    GameUIStack* s = Stack("RenderCamera");
    return s ? s->RenderCamera() : nullptr;
}

int GameUI::ActiveElementCount() {
    GameUIStack* s = Stack("ActiveElementCount");
    return s ? s->ActiveElementCount() : 0;
}

float GameUI::CanvasScaleFactor() {
    GameUIStack* s = Stack("CanvasScaleFactor");
    return s ? s->CanvasScaleFactor() : 1.0f;
}

void GameUI::Add(UILayer* element) {
    if (GameUIStack* s = Stack("Add")) s->Add(element);
}

void GameUI::Remove(UILayer* element) {
    // Quietly nothing without a stack: a screen is then on no stack, which is what was asked.
    if (GameUIStack* s = Current()) s->Remove(element);
}

void GameUI::Register(UILayer* element) {
    if (GameUIStack* s = Stack("Register")) s->Register(element);
}

void GameUI::Unregister(UILayer* element) {
    // Uses Current() and not Stack(), so a screen that outlives the stack can sign off without an
    // error in the log.
    if (GameUIStack* s = Current()) s->Unregister(element);
}

engine::RectTransform* GameUI::GetLayer(int layer) {
    GameUIStack* s = Stack("GetLayer");
    return s ? s->GetLayer(layer) : nullptr;
}

void GameUI::UpdateScreenFadeSibling() {
    if (GameUIStack* s = Stack("UpdateScreenFadeSibling")) s->UpdateScreenFadeSibling();
}

void GameUI::InstantiateImageFade() {
    if (GameUIStack* s = Stack("InstantiateImageFade")) s->InstantiateImageFade();
}

engine::Canvas* GameUI::GetCanvas() {
    GameUIStack* s = Stack("GetCanvas");
    return s ? s->GetCanvas() : nullptr;
}

engine::Image* GameUI::ScreenFade() {
    GameUIStack* s = Stack("ScreenFade");
    return s ? s->ScreenFade() : nullptr;
}

engine::EventSystem* GameUI::GetEventSystem() {
    GameUIStack* s = Stack("GetEventSystem");
    return s ? s->GetEventSystem() : nullptr;
}

void GameUI::ActiveLayers(std::vector<UILayer*>& out) {
    // Cleared before the stack is looked up, so the caller never keeps an old list when there is
    // no stack.
    out.clear();
    if (GameUIStack* s = Stack("ActiveLayers")) s->ActiveLayers(out);
}

UILayer* GameUI::FindShown(std::string_view typeName) {
    GameUIStack* s = Stack("FindShown");
    return s ? s->FindShown(typeName) : nullptr;
}

// GameUI::Initialise calls this before it looks for an engine or builds a canvas. A further UI
// component that templates name needs its own line here.
void RegisterUiTypes() {
    engine::RegisterUiComponents();
    engine::RegisterRenderComponents();  // screens animate through the Animator
    engine::ComponentRegistry::Register<UICanvas>();
    engine::ComponentRegistry::Register<UIButton>();
    engine::ComponentRegistry::Register<UIToggle>();
    engine::ComponentRegistry::Register<UISlider>();
    engine::ComponentRegistry::Register<UITransition>();
    engine::ComponentRegistry::Register<UISafeArea>();
    engine::ComponentRegistry::Register<UIParallax>();
    engine::ComponentRegistry::Register<UIImageCutout>();
}

}  // namespace fruitcup
