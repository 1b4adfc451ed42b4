/*
 * One coroutine times the whole cover, and Running reports on the handle that Run stores.
 */
#include "game/ui/UITransition.h"

#include "engine/render/Animator.h"

namespace fruitcup {

void UITransition::Run(std::function<void()> callback, std::function<void()> end) {
    ShowThen(std::move(end));
    routine_ = StartRoutine(Cover(std::move(callback)));
}

// The callback is taken by value, so the coroutine owns it across the first wait.
engine::Routine UITransition::Cover(std::function<void()> callback) {
    co_await engine::WaitSeconds{COVER_SECONDS};
    if (callback) callback();
    if (engine::Animator* a = animator.Get()) a->Play("FadeOut");
    co_await engine::WaitSeconds{COVER_SECONDS};
    Hide();
}

}  // namespace fruitcup
