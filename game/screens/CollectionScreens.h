// The cup collection joined to the session: the unlock at a won level, the reveal after the win
// popup, the collection popup, and the hooks the tutorial guide and the home screen take.
#pragma once

namespace fruitcup {

class GameManager;

/// Registers the screen types (RegisterScreenTypes) and fills the session's seams: nearestUnlockOrder
/// (GameManager::GetNearestUnlockOrder), addUnlockId (Collection::AddUnlockId), and the win
/// popup's way to the reveal (ScreenSeams::showNewCup). A win that unlocked no cup (every cup of
/// its level owned already) goes on to the next level instead of revealing a cup it did not win.
void InstallCollection(GameManager& session);

/// Opens the collection popup (the home screen's collection button; the tutorial guide's
/// collection button).
void ShowCollectionPopup();

/// The tutorial guide's select-cup button: the shown collection popup makes its forced choice
/// (UIPopupCollection::OnCardItemGuideClick); nothing when no collection popup is shown.
void SelectCupFromGuide();

}  // namespace fruitcup
