#include "game/ui/GameUI.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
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

struct State {
    std::uint64_t sceneSerial = 0;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Image> screenFade;
    engine::Ref<engine::EventSystem> eventSystem;
    engine::Ref<engine::Camera> renderCamera;
    std::vector<engine::Ref<UILayer>> activeLayers;  // bottom first
    std::map<std::type_index, engine::Ref<UILayer>> layers;
    std::map<int, engine::Ref<engine::RectTransform>> groups;
    std::vector<engine::Ref<engine::EventSystem>> switchedOff;  // by Interactable(false), to switch back on
};

std::uint64_t CurrentSerial() {
    engine::Engine* e = engine::Engine::TryCurrent();
    return e ? e->scene.Serial() : 0;
}

// The manager's state for the current scene. References into a scene that is gone must not even
// be read, so a change of scene forgets everything first.
State& Live() {
    static State state;
    std::uint64_t serial = CurrentSerial();
    if (state.sceneSerial != serial) {
        state = State{};
        state.sceneSerial = serial;
    }
    return state;
}

bool Doomed(const engine::Object* o) {
    for (; o; o = o->Parent())
        if (o->IsDestroyed()) return true;
    return false;
}

void Prune(State& s) {
    std::erase_if(s.activeLayers, [](const engine::Ref<UILayer>& l) { return !l.Get(); });
}

void ResetLocal(engine::Object& o) {
    GameExtensions::Reset(o.GetTransform(), Space::Local);
}

}  // namespace

void GameUI::Initialise() {
    State& s = Live();
    s = State{};
    s.sceneSerial = CurrentSerial();
    RegisterUiTypes();
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) return;
    engine::Canvas* canvas = nullptr;
    if (const UICanvas* marker = engine->scene.FindComponent<UICanvas>()) {
        canvas = marker->Owner().GetComponent<engine::Canvas>();
        if (!canvas) engine::LogError("the scene's UICanvas has no canvas; a new UI root is built");
    }
    if (!canvas) canvas = UICanvas::InstantiateUIDocument();
    s.canvas = canvas;
    s.eventSystem = engine::EventSystem::Current();
    s.renderCamera = canvas->worldCamera.Get();
    InstantiateImageFade();
}

UILayer* GameUI::Registered(std::type_index type) {
    State& s = Live();
    auto it = s.layers.find(type);
    if (it == s.layers.end()) return nullptr;
    UILayer* layer = it->second.Get();
    if (!layer || Doomed(&layer->Owner())) return nullptr;
    return layer;
}

UILayer* GameUI::Load(std::type_index type, std::string_view typeName) {
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) return nullptr;
    std::string path = "UI/" + std::string(typeName);
    const engine::Object* templ = engine::Resources::LoadTemplate(path);
    if (!templ) {
        engine::LogError("no screen " + std::string(typeName) + ": " + engine::Resources::LastError());
        return nullptr;
    }
    engine::Scene& scene = engine->scene;
    engine::Object* copy = scene.Instantiate(*templ);
    if (!copy->ActiveSelf()) {
        engine::LogWarning(path + ": a screen's root must be active; it is activated");
        copy->SetActive(true);
    }
    UILayer* screen = copy->GetComponent<UILayer>();
    if (!screen || std::type_index(typeid(*screen)) != type) {
        engine::LogError(path + ".json holds no " + std::string(typeName) + " on its root");
        if (screen) Unregister(screen);
        scene.Destroy(copy);
        return nullptr;
    }
    if (engine::RectTransform* group = GetLayer(screen->layer())) copy->SetParent(&group->Owner(), false);
    ResetLocal(*copy);
    return screen;
}

UILayer* GameUI::Get() {
    State& s = Live();
    for (auto it = s.activeLayers.rbegin(); it != s.activeLayers.rend(); ++it)
        if (UILayer* l = it->Get()) return l;
    return nullptr;
}

void GameUI::HideOnTop() {
    UILayer* top = Get();
    if (top && !top->UseManualHide()) top->Hide();
}

void GameUI::HideAll(bool ignoreManualHide) {
    // Hiding changes the stack; walk a copy of it, top first.
    std::vector<engine::Ref<UILayer>> shown = Live().activeLayers;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        UILayer* l = it->Get();
        if (l && (ignoreManualHide || !l->UseManualHide())) l->Hide();
    }
}

void GameUI::Interactable(bool interactable) {
    State& s = Live();
    if (!interactable) {
        if (engine::EventSystem* events = s.eventSystem.Get()) {
            events->SetEnabled(false);
            s.switchedOff.emplace_back(events);
        }
        // A second event system (one the scene brought along) would take charge as soon as the
        // first is off and keep the UI taking touches; it is switched off with it.
        while (engine::EventSystem* other = engine::EventSystem::Current()) {
            if (s.switchedOff.size() == 1)
                engine::LogWarning(
                    "more than one UI event system in the scene; all are switched off together");
            other->SetEnabled(false);
            s.switchedOff.emplace_back(other);
        }
        return;
    }
    for (auto& ref : s.switchedOff)
        if (engine::EventSystem* events = ref.Get()) events->SetEnabled(true);
    s.switchedOff.clear();
    if (engine::EventSystem* events = s.eventSystem.Get()) events->SetEnabled(true);
}

bool GameUI::IsInteractable() {
    Live();
    return engine::EventSystem::Current() != nullptr;
}

void GameUI::Renderer(bool enable) {
    if (engine::Canvas* c = Live().canvas.Get()) c->SetEnabled(enable);
}

void GameUI::SetRenderCamera(engine::Camera* camera) {
    if (engine::Canvas* c = Live().canvas.Get()) c->worldCamera = camera;
}

engine::Camera* GameUI::RenderCamera() {
    return Live().renderCamera.Get();
}

int GameUI::ActiveElementCount() {
    State& s = Live();
    Prune(s);
    return static_cast<int>(s.activeLayers.size());
}

float GameUI::CanvasScaleFactor() {
    const engine::Canvas* c = Live().canvas.Get();
    return c ? c->ScaleFactor() : 1.0f;
}

void GameUI::Add(UILayer* element) {
    if (!element) return;
    State& s = Live();
    Prune(s);
    if (std::find(s.activeLayers.begin(), s.activeLayers.end(), element) == s.activeLayers.end())
        s.activeLayers.emplace_back(element);
    element->Owner().SetAsLastSibling();
    if (!s.screenFade && s.canvas && !Doomed(&s.canvas->Owner()))
        InstantiateImageFade();  // the old one went with a screen
    UpdateScreenFadeSibling();
}

void GameUI::Remove(UILayer* element) {
    State& s = Live();
    auto it = std::find(s.activeLayers.begin(), s.activeLayers.end(), element);
    if (it == s.activeLayers.end()) return;
    s.activeLayers.erase(it);
    Prune(s);
    UpdateScreenFadeSibling();
}

void GameUI::Register(UILayer* element) {
    if (!element) return;
    State& s = Live();
    engine::Ref<UILayer>& entry = s.layers[std::type_index(typeid(*element))];
    if (entry.Get() && entry.Get() != element && !Doomed(&entry->Owner())) return;  // the first one stays
    entry = element;
}

void GameUI::Unregister(UILayer* element) {
    if (!element) return;
    State& s = Live();
    auto it = s.layers.find(std::type_index(typeid(*element)));
    if (it != s.layers.end() && (it->second.Get() == element || !it->second.Get())) s.layers.erase(it);
}

engine::RectTransform* GameUI::GetLayer(int layer) {
    State& s = Live();
    if (auto it = s.groups.find(layer); it != s.groups.end()) {
        if (engine::RectTransform* found = it->second.Get()) return found;
        s.groups.erase(it);
    }
    engine::Canvas* canvas = s.canvas.Get();
    if (!canvas) return nullptr;
    engine::Object& root = canvas->Owner();
    engine::Object* group = root.GetScene().CreateObject("Layer: " + std::to_string(layer));
    group->SetLayer(root.Layer());
    auto* rect = group->AddComponent<engine::RectTransform>();
    group->SetParent(&root, false);
    ResetLocal(*group);
    rect->Stretch();
    auto position = [](int n) { return static_cast<std::size_t>(std::max(n, 0)); };
    group->SetSiblingIndex(position(layer));
    s.groups[layer] = rect;
    for (auto& [n, g] : s.groups)
        if (engine::RectTransform* r = g.Get()) r->Owner().SetSiblingIndex(position(n));
    auto* sorting = group->AddComponent<engine::Canvas>();
    sorting->overrideSorting = true;
    sorting->sortingLayerName = canvas->sortingLayerName;
    sorting->sortingOrder = layer * LAYER_ORDER_SPACING;
    group->AddComponent<engine::GraphicRaycaster>();
    return rect;
}

void GameUI::UpdateScreenFadeSibling() {
    State& s = Live();
    engine::Image* fade = s.screenFade.Get();
    if (!fade || Doomed(&fade->Owner())) return;
    engine::Object& backdrop = fade->Owner();
    for (auto it = s.activeLayers.rbegin(); it != s.activeLayers.rend(); ++it) {
        UILayer* l = it->Get();
        if (!l || !l->UseFadeScreen() || Doomed(&l->Owner())) continue;
        if (!backdrop.ActiveSelf()) backdrop.SetActive(true);
        backdrop.SetParent(&l->Owner(), false);
        ResetLocal(backdrop);
        backdrop.SetAsFirstSibling();
        return;
    }
    engine::Canvas* canvas = s.canvas.Get();
    if (canvas && !Doomed(&canvas->Owner())) backdrop.SetParent(&canvas->Owner(), true);
    backdrop.SetAsLastSibling();
    backdrop.SetActive(false);
}

void GameUI::InstantiateImageFade() {
    State& s = Live();
    engine::Canvas* canvas = s.canvas.Get();
    if (!canvas) return;
    engine::Object* o = canvas->GetScene().CreateObject("ScreenFade");
    auto* rect = o->AddComponent<engine::RectTransform>();
    auto* image = o->AddComponent<engine::Image>();
    s.screenFade = image;
    o->SetParent(&canvas->Owner(), false);
    ResetLocal(*o);
    rect->Stretch({-2, -2}, {2, 2});
    auto* button = o->AddComponent<engine::Button>();
    button->transition = engine::Transition::None;
    button->onClick.Subscribe([] { GameUI::HideOnTop(); });
    image->color = {0, 0, 0, 1};
    image->SetCanvasAlpha(0.75f);
    o->SetActive(false);
}

engine::Canvas* GameUI::GetCanvas() {
    return Live().canvas.Get();
}
engine::Image* GameUI::ScreenFade() {
    return Live().screenFade.Get();
}
engine::EventSystem* GameUI::GetEventSystem() {
    return Live().eventSystem.Get();
}

void GameUI::ActiveLayers(std::vector<UILayer*>& out) {
    out.clear();
    for (auto& l : Live().activeLayers)
        if (UILayer* layer = l.Get()) out.push_back(layer);
}

UILayer* GameUI::FindShown(std::string_view typeName) {
    for (auto& l : Live().activeLayers)
        if (UILayer* layer = l.Get(); layer && layer->TypeName() == typeName) return layer;
    return nullptr;
}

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
