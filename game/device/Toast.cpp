/*
 * Records each toast request in a ring buffer and hands it to a view in the current scene, which
 * is made from a template when first needed. The view is remembered together with its scene's
 * serial number, so the first toast after a scene change makes a new one. The log and the
 * remembered view are shared by the whole program and outlive any scene.
 */
#include "game/device/Toast.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/EventSystem.h"
#include "game/device/ToastBehaviour.h"

namespace fruitcup {
namespace {

engine::RingBuffer<ToastRequest>& Log() {
    static engine::RingBuffer<ToastRequest> log(Toast::kToastLog);
    return log;
}

// The view made last, and the scene it lives in: a handle is only read while its scene is the
// current one, so a view of a scene that is gone is never touched.
struct View {
    engine::Ref<ToastBehaviour> behaviour;
    std::uint64_t scene = 0;
};
View& CurrentView() {
    static View view;
    return view;
}

}  // namespace

void Toast::Show(std::string_view message) {
    Show(message, 0, {});
}

void Toast::Show(std::string_view message, std::string_view icon) {
    Show(message, 0, icon);
}

void Toast::Show(std::string_view message, float duration) {
    Show(message, duration, {});
}

// The shorter overloads all end here. std::all_of is true for an empty range, so an empty message
// is dropped as well.
void Toast::Show(std::string_view message, float duration, std::string_view icon) {
    // The view ignores blank text, so nothing is shown (or kept) for it.
    if (std::all_of(message.begin(), message.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }))
        return;
    // Logged before a view is sought, so a request is kept even when there is no engine or the
    // template fails.
    Log().push_back({std::string(message), duration, std::string(icon)});
    if (ToastBehaviour* view = Behaviour()) view->Show(message, duration, icon);
}

// Never makes a view. The serial is compared before the handle is read, and that order must stay.
ToastBehaviour* Toast::Existing() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    const View& view = CurrentView();
    if (view.scene != e->scene.Serial()) return nullptr;
    ToastBehaviour* b = view.behaviour.Get();
    return b && !b->IsDestroyed() ? b : nullptr;
}

ToastBehaviour* Toast::Behaviour() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    if (ToastBehaviour* b = Existing()) return b;
    View& view = CurrentView();
    engine::RegisterUiComponents();
    const engine::Object* made = engine::Resources::LoadTemplate(kResource);
    if (!made) {
        engine::LogError(std::string("no toast can be shown: the template ") + kResource +
                         " cannot be loaded: " + engine::Resources::LastError());
        return nullptr;
    }
    engine::Object* copy = e->scene.Instantiate(*made);
    auto* b = copy->GetComponent<ToastBehaviour>();
    // The copy is already in the scene, so it has to be destroyed here. The remembered view is
    // left alone and the next toast tries again.
    if (!b) {
        engine::LogError(std::string("no toast can be shown: the template ") + kResource +
                         " holds no ToastBehaviour");
        e->scene.Destroy(copy);
        return nullptr;
    }
    // Handle and serial are set together, because Existing trusts the one only by the other.
    view = {b, e->scene.Serial()};
    return b;
}

// Gives the live log, so later calls to Show, Take or Clear change what the caller sees.
const engine::RingBuffer<ToastRequest>& Toast::Shown() {
    return Log();
}

std::vector<ToastRequest> Toast::Take() {
    return Log().drain();
}

void Toast::Clear() {
    Log().clear();
}

}  // namespace fruitcup
