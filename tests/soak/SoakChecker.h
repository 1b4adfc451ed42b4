// The soak's checks of the board, the pools and the economy, run after every frame, and the
// soaks' defaults (fewer levels under the sanitizers).
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "game/board/LevelManager.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/foundation/ObjectPool.h"
#include "game/foundation/Pool.h"
#include "game/session/GameManager.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ under the address sanitizer.
#define FRUITCUP_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature instead. The call sits in its own nested condition because a
// preprocessor without it could not parse the call.
#define FRUITCUP_SOAK_SANITIZED 1
#endif
#endif

namespace fruitcup::test {

#ifdef FRUITCUP_SOAK_SANITIZED
// The leak checker's quarantine keeps freed memory resident and every frame runs slower: fewer
// levels, and the resident-memory bound is not checked.
constexpr long DEFAULT_LEVELS = 50;
constexpr bool CHECK_RESIDENT = false;
#else
// SoakTest compares resident memory only for runs of 200 levels or more, so lowering this below
// 200 would silently switch that check off.
constexpr long DEFAULT_LEVELS = 300;
constexpr bool CHECK_RESIDENT = true;
#endif

/// The number in environment variable `name`, or `fallback` when it is unset or not a number.
inline long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    // The empty text needs its own test: strtol would stop at once on the terminator, and the
    // check below would accept it as 0.
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    // The whole text must be a number: "50" gives 50, while "50x" stops at the x and gives the
    // fallback.
    return end && *end == 0 ? n : fallback;
}

/// Resident memory in bytes, from /proc; 0 where it cannot be read.
inline std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    // Both fields count pages, and the total size is read only to get past it to the resident one.
    // With 4096-byte pages, 2560 resident pages come to 10 MiB.
    if (!(statm >> size >> resident)) return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Keeps references and no state of its own, so the board and the session must outlive it. Check
// looks at the present moment and returns the first breach it meets; later steps lean on earlier
// ones having passed.
class Checker {
  public:
    Checker(const LevelManager& board, const GameManager& session) : board_(board), session_(session) {}

    // Empty when everything holds, else what broke.
    std::string Check(int endsThisEpoch) const {
        std::ostringstream why;
        const Pool* fruitPool =
            ObjectPool::Get(GameAssets::Current().GetObject("Fruit"), ObjectPool::OBJECTS_GROUP);
        // The loops over handed-out and parked fruits below read through this pointer.
        if (!fruitPool) return "there is no fruit pool";
        // Where each fruit is, by the board's own lists.
        for (std::size_t i = 0; i < board_.Fruits().size(); ++i) {
            const Fruit* f = board_.Fruits()[i].Get();
            if (!f) return "a fruit in the board list is gone";
            if (!f->Owner().ActiveSelf()) return "a fruit in the board list is back in the pool";
            // Comparing with later entries only looks at each pair once. A duplicate has to be
            // caught here because onBoard below answers yes or no and would count a fruit listed
            // twice as one place.
            for (std::size_t j = i + 1; j < board_.Fruits().size(); ++j)
                if (board_.Fruits()[j].Get() == f) return "a fruit is twice in the board list";
        }
        auto onBoard = [&](const Fruit* f) {
            return std::any_of(board_.Fruits().begin(), board_.Fruits().end(),
                               [f](const engine::Ref<Fruit>& r) { return r.Get() == f; });
        };
        // Counts matches instead of stopping at the first, so a fruit held by two dishes gives 2
        // and breaks the one-place rule.
        auto inSlots = [&](const Fruit* f) {
            int n = 0;
            for (const ObjectPoint* p : board_.FruitPoints())
                if (!p->IsEmpty() && p->GetObject<Fruit>() == f) ++n;
            return n;
        };
        for (const ObjectPoint* p : board_.FruitPoints()) {
            if (p->IsEmpty()) continue;
            const Fruit* f = p->GetObject<Fruit>();
            if (!f) return "a dish holds something that is not a fruit";
            if (!f->Owner().ActiveSelf()) return "a dish holds a fruit that is back in the pool";
            // A dish counts as unlocked when it is also in the board's queue.
            if (std::find(board_.Queue().begin(), board_.Queue().end(), p) == board_.Queue().end())
                return "a locked dish holds a fruit";
        }
        // Now the same question from the pool's side, which finds fruits that the board's lists
        // have lost.
        for (std::size_t i = 0; i < fruitPool->ActiveCount(); ++i) {
            const engine::Object* o = fruitPool->ActiveAt(i);
            if (!o) return "a handed-out fruit was destroyed";
            if (!o->ActiveSelf()) return "a handed-out fruit is switched off";
            const Fruit* f = o->GetComponent<Fruit>();
            // A fruit on the board and also in one dish gives 1 + 1 = 2, a breach. Zero passes
            // only while the fruit is moving.
            const int places = (onBoard(f) ? 1 : 0) + inSlots(f);
            if (places > 1) return "a fruit is in " + std::to_string(places) + " places";
            if (places == 0 && !f->IsMoving())
                return "a fruit is neither on the board, in a dish, nor flying to an order";
            for (std::size_t j = i + 1; j < fruitPool->ActiveCount(); ++j)
                if (fruitPool->ActiveAt(j) == o) return "a fruit is handed out twice";
        }
        for (std::size_t i = 0; i < fruitPool->InactiveCount(); ++i) {
            const engine::Object* o = fruitPool->InactiveAt(i);
            if (!o) return "a parked fruit was destroyed";
            if (o->ActiveSelf()) return "a parked fruit is switched on";
            for (std::size_t j = i + 1; j < fruitPool->InactiveCount(); ++j)
                if (fruitPool->InactiveAt(j) == o) return "a fruit is parked twice";
            for (std::size_t j = 0; j < fruitPool->ActiveCount(); ++j)
                if (fruitPool->ActiveAt(j) == o) return "a fruit is both parked and handed out";
        }
        for (const auto& ref : board_.Orders()) {
            const Order* o = ref.Get();
            if (!o) return "an order on screen is gone";
            // An order may have from 0 to PIECES fruits sent, both ends included.
            if (o->TotalPieces() > Order::PIECES || o->TotalPieces() < 0)
                return "an order has " + std::to_string(o->TotalPieces()) + " fruits sent";
            // Landed may lag behind sent while fruits fly: 2 sent and 1 landed passes, 2 sent and
            // 3 landed does not.
            if (o->FilledPieces() > o->TotalPieces()) return "an order has more fruits landed than sent";
        }
        const Currencies& money = session_.gameData().currencies;
        if (money.coin < 0) return "coins fell to " + std::to_string(money.coin);
        if (money.lives < 0 || money.lives > GameConfig::Current().MaxLives())
            return "lives are " + std::to_string(money.lives);
        // SoakTest zeroes the count at each load and just before a revive, so a loss, a revive and
        // then a win count as one end each time. Zero is normal while a level runs.
        if (endsThisEpoch > 1)
            return "the level's end was reported " + std::to_string(endsThisEpoch) + " times";
        // The empty string is what keeps SoakTest's frame loop going.
        return {};
    }

  private:
    const LevelManager& board_;
    const GameManager& session_;
};

}  // namespace fruitcup::test
