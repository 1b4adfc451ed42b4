// The cup collection's rule: which cup a won level unlocks, and the owned list.
#include <algorithm>

#include "game/config/GameConfig.h"
#include "game/session/GameData.h"
#include "game/session/GameManager.h"

namespace fruitcup {

void Collection::AddUnlockId(int id) {
    if (id <= 0 || IsUnlocked(id)) return;
    unlocked.push_back(id);
}

int Collection::LastUnlockId() const {
    return unlocked.empty() ? 0 : unlocked.back();
}

bool Collection::IsUnlocked(int id) const {
    return std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end();
}

int GameManager::GetNearestUnlockOrder() const {
    const int level = gameData_.level;  // the level just won: the counter goes up after this
    const std::vector<OrderProperties>& cups = Config().Orders();
    // The starting cup at position 0 is owned from the start and never won.
    for (std::size_t i = 1; i < cups.size(); ++i) {
        const OrderProperties& cup = cups[i];
        if (cup.reach <= level && !gameData_.collection.IsUnlocked(cup.id)) return cup.id;
    }
    return 0;
}

}  // namespace fruitcup
