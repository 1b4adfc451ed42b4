/*
 * Gives the popups shared helpers for writing labels, playing sounds and moving between the level
 * and home. Navigation goes through the session's seams, with fallbacks in places: a change of
 * scene without its cover still runs, and going home without a home seam loads the level.
 */
#include "game/screens/PopupParts.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/board/LevelManager.h"
#include "game/screens/UIPopupGetLives.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "game/ui/UITransition.h"

namespace fruitcup::popup {

void SetText(const engine::Ref<engine::Text>& label, std::string_view text) {
    if (engine::Text* t = label.Get()) t->SetText(text);
}

void SetNumber(const engine::Ref<engine::Text>& label, long long value) {
    // The longest long long takes 20 characters with its sign, so to_chars always fits. It writes
    // no terminator, so the length comes from r.ptr.
    char buffer[24];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    SetText(label, std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)));
}

// Writes "HH:MM:SS" with its terminator. The sign is dropped and hours wrap at 24: 3725 gives
// "01:02:05", 90000 gives "01:00:00". Widening before llabs matters because the lowest int has no
// positive int counterpart.
void WriteTimeSpan(int seconds, char (&out)[9]) {
    long long s = std::llabs(static_cast<long long>(seconds));
    const int parts[3] = {static_cast<int>((s / 3600) % 24), static_cast<int>((s / 60) % 60),
                          static_cast<int>(s % 60)};
    for (int i = 0; i < 3; ++i) {
        out[i * 3] = static_cast<char>('0' + parts[i] / 10);
        out[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
        out[i * 3 + 2] = i < 2 ? ':' : '\0';
    }
}

void SetTimeSpan(const engine::Ref<engine::Text>& label, int seconds) {
    char span[9];
    WriteTimeSpan(seconds, span);
    SetText(label, std::string_view(span, 8));
}

void PlaySound(std::string_view name) {
    AudioManager::Instance().PlaySound(name);
}

// The fallback keeps the order, `callback` before `end`, and either may be empty.
void Transition(std::function<void()> callback, std::function<void()> end) {
    if (UITransition* cover = GameUI::Get<UITransition>()) {
        cover->Run(std::move(callback), std::move(end));
        return;
    }
    engine::LogError("no scene transition (UI/UITransition): the change of scene runs at once");
    if (callback) callback();
    if (end) end();
}

// False means the level must not start now, even if the lives offer was shown; the caller is not
// called back from here.
bool CanStartLevelElseOfferLives() {
    if (GameManager::Instance().CanStartLevel()) return true;
    if (UIPopupGetLives* offer = GameUI::Get<UIPopupGetLives>())
        offer->Show();
    else
        engine::LogError("no lives offer (UI/UIPopupGetLives)");
    return false;
}

void LevelShown() {
    if (GameManager* session = GameManager::TryInstance();
        session && session->levelSeams.checkHardAlertDisplay)
        session->levelSeams.checkHardAlertDisplay();
}

// The board is cleared first, before the home seam or the reload runs.
void GoHome() {
    if (LevelManager* board = LevelManager::TryInstance()) board->Clear();
    GameManager& session = GameManager::Instance();
    if (session.levelSeams.showHome) {
        session.levelSeams.showHome();
        return;
    }
    if (!session.LoadLevel()) engine::LogError("the level could not be loaded again");
}

// Does nothing while the seam is unfilled, but needs an existing session, unlike LevelShown.
void ArrivedHome() {
    if (const auto& update = GameManager::Instance().levelSeams.updateDailyFeatures) update();
}

}  // namespace fruitcup::popup
