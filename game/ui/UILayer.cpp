/*
 * Carries a screen through its life: Awake registers it hidden, Show and Hide move it on and off
 * GameUI's stack, and OnDestroy clears whatever entries remain. The stack and registry belong to
 * GameUI; the screen itself holds its context, its onHide action and the template's references by
 * name.
 */
#include "game/ui/UILayer.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/data/Template.h"
#include "game/ui/GameUI.h"

namespace fruitcup {

void UILayer::ShowThen(std::function<void()> hide) {
    // Stored before Show, so the action is in place even if an override hides the screen at once.
    onHide = std::move(hide);
    Show();
}

void UILayer::Show() {
    GameUI::Add(this);
    if (engine::Object* c = context.Get()) c->SetActive(true);
}

void UILayer::Hide() {
    // Comes before onHide, so an action that shows another screen or asks for the top one finds
    // this screen already gone from the stack.
    GameUI::Remove(this);
    if (onHide) {
        auto hide = onHide;  // the action may give the screen a new onHide; that one goes too
        hide();
    }
    onHide = nullptr;
    if (Traits().destroyOnHide) {
        // Destruction waits for the end of the frame; unregistering now lets a request in the same
        // frame load a new instance instead of finding this one.
        GameUI::Unregister(this);
        GetScene().Destroy(&Owner());
    } else if (engine::Object* c = context.Get()) {
        c->SetActive(false);
    }
}

bool UILayer::IsActive() const {
    const engine::Object* c = context.Get();
    return c && c->ActiveSelf();
}

engine::Object* UILayer::FieldObject(std::string_view field) const {
    for (const auto& [name, ref] : fields_)
        if (name == field) return ref.Get();
    return nullptr;
}

bool UILayer::ListField(std::string_view, std::vector<engine::Object*>&) const {
    return false;
}

void UILayer::Awake() {
    GameUI::Register(this);
    if (engine::Object* c = context.Get()) c->SetActive(false);
}

void UILayer::OnDestroy() {
    GameUI::Unregister(this);
    GameUI::Remove(this);
}

void UILayer::ReadNamedReferences(engine::FieldKey& key, NamedReferences& named) {
    engine::FieldReader& reader = key.Reader();
    named.clear();
    const engine::Json& raw = reader.Raw();
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        const engine::Json& value = it.value();
        if (!value.is_object()) continue;
        auto ref = value.find("ref");
        if (ref == value.end() || !ref->is_string()) continue;
        // Plain values, lists and objects without a string "ref" were skipped above; a reference
        // that resolves to no node is dropped below.
        engine::Ref<engine::Object> node;
        reader.Reference(it.key().c_str(), node);
        if (node) named.emplace_back(it.key(), node);
    }
}

}  // namespace fruitcup
