// Small pieces the screens share: writing a label without allocating, showing or hiding a field's
// object, the time-span text, a sound, the scene transition, and the sound, music and vibration
// switches of the HUD's drop-down and the settings popup.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/session/GameManager.h"
#include "game/session/PlayerActions.h"
#include "game/ui/UIToggle.h"

namespace fruitcup::popup {

/// Writes `text` into the label (none: nothing). A short text reuses the label's storage.
void SetText(const engine::Ref<engine::Text>& label, std::string_view text);
/// Writes `value` in decimal into the label.
void SetNumber(const engine::Ref<engine::Text>& label, long long value);
/// Shows or hides the object of a field (none: nothing).
template <class T>
void SetActive(const engine::Ref<T>& field, bool active) {
    if (T* t = field.Get()) {
        if constexpr (std::is_same_v<T, engine::Object>)
            t->SetActive(active);
        else
            t->Owner().SetActive(active);
    }
}
/// Seconds as a time span "hh:mm:ss": the hours part of the span (00 to 23, whole days left
/// out), minutes and seconds, two digits each. A negative span is written by its size.
void WriteTimeSpan(int seconds, char (&out)[9]);
/// Writes `seconds` into `label` as WriteTimeSpan does, without allocating.
void SetTimeSpan(const engine::Ref<engine::Text>& label, int seconds);
/// Plays a sound of the audio tables.
void PlaySound(std::string_view name);
/// Runs `callback` under the scene transition, `end` when it has gone. Without the transition's
/// template both run at once.
void Transition(std::function<void()> callback, std::function<void()> end);
/// The door of every way into a level (home's Play, the confirm popup's Restart, the win
/// popup's Continue, the cup reveal's Continue): true when the player may start a level now
/// (GameManager::CanStartLevel); otherwise the lives offer opens and it is false.
bool CanStartLevelElseOfferLives();
/// What the end of a transition into a level runs: the session's checkHardAlertDisplay seam
/// (the hard-level banner and the level's tutorial).
void LevelShown();
/// Going home from a level's end, while the transition covers the screen: the board is cleared
/// and the home screen shown (the session's showHome seam). Without a home screen installed the
/// current level is loaded again, so the player is never left on an empty board.
void GoHome();
/// The end of a transition that brought the player home: the daily features' check (the
/// session's updateDailyFeatures seam; nothing while it is empty).
void ArrivedHome();

/// The switches of a screen that has them (members toggleVibrate, toggleSound, toggleMusic), in
/// the order they are set when it shows.
template <class S>
inline constexpr std::pair<engine::Ref<UIToggle> S::*, Switch> kSwitches[] = {
    {&S::toggleVibrate, Switch::Vibrate},
    {&S::toggleSound, Switch::Sound},
    {&S::toggleMusic, Switch::Music},
};
/// Sets each switch of `screen` as the player's record has it.
template <class S>
void ShowSwitches(S& screen) {
    const Settings& settings = GameManager::Instance().gameData().settings;
    for (const auto& [toggle, which] : kSwitches<S>)
        if (UIToggle* t = (screen.*toggle).Get()) t->SetIsOn(settings.*SwitchField(which));
}
/// What a press on switch `which` runs, for a screen's Bind: the session stores and applies it.
inline auto SwitchHandler(Switch which) {
    return [which](auto& /*screen*/, bool on) { GameManager::Instance().SetSwitch(which, on); };
}

}  // namespace fruitcup::popup
