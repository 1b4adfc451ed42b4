// Driver commands for playing a level (load, taps), the boosters and the revive, and the board's
// part of `state`.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/render/Camera.h"
#include "game/board/LevelManager.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/screens/UIPopupLose.h"
#include "game/session/GameManager.h"
#include "game/session/LevelFlow.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

// The largest screen pixel or world coordinate a tap takes, either way: far off any screen, and
// still exact as a float.
constexpr double kMaxCoordinate = 1e6;

// "X Y" as two numbers, and nothing after them.
bool ReadPoint(std::string_view args, engine::Vec2& out) {
    CommandArgs a(args);
    std::optional<double> x = a.Number(-kMaxCoordinate, kMaxCoordinate);
    std::optional<double> y = a.Number(-kMaxCoordinate, kMaxCoordinate);
    if (!x || !y || !a.AtEnd()) return false;
    // Written last, so a refused argument leaves the caller's point untouched.
    out = {static_cast<float>(*x), static_cast<float>(*y)};
    return true;
}

// An index into one of the state's lists, and nothing after it.
std::optional<std::size_t> ReadIndex(std::string_view args) {
    CommandArgs a(args);
    // The 32-bit ceiling keeps the cast to size_t below from losing digits where size_t has at
    // least 32 bits.
    std::optional<std::uint64_t> index = a.Count(std::numeric_limits<std::uint32_t>::max());
    if (!index || !a.AtEnd()) return std::nullopt;
    return static_cast<std::size_t>(*index);
}

engine::Json Position(engine::Vec3 p) {
    return engine::Json{{"x", engine::ToJsonValue(p.x)}, {"y", engine::ToJsonValue(p.y)}};
}

// Builds the board's part of the state as one snapshot: each list is gathered into its own array
// and then moved into the result. References to fruits or orders that no longer exist are left
// out.
engine::Json BoardState(const LevelManager& board) {
    engine::Json fruits = engine::Json::array();
    for (const auto& ref : board.Fruits()) {
        const Fruit* f = ref.Get();
        if (!f) continue;
        engine::Json j{{"kind", f->IdOrder()}, {"layer", f->Layer()}, {"enabled", f->IsEnable()}};
        j.update(Position(f->GetTransform().Position()));
        fruits.push_back(std::move(j));
    }
    engine::Json orders = engine::Json::array();
    for (const auto& ref : board.Orders()) {
        const Order* o = ref.Get();
        if (!o) continue;
        engine::Json j{{"kind", o->Id()},
                       {"total", o->TotalPieces()},
                       {"filled", o->FilledPieces()},
                       {"ready", o->ReadyForFill()}};
        j.update(Position(o->GetTransform().Position()));
        orders.push_back(std::move(j));
    }
    engine::Json queue = engine::Json::array();
    for (const ObjectPoint* slot : board.Queue()) {
        // The slot is asked whether it is empty before its object is fetched. An empty slot still
        // gets an entry, with a null kind, so a position in this list is the slot's position in
        // the queue.
        const Fruit* f = slot->IsEmpty() ? nullptr : slot->GetObject<Fruit>();
        // Both branches are wrapped as Json because a conditional needs one common type, and a
        // plain int could not stand for "no fruit".
        queue.push_back({{"kind", f ? engine::Json(f->IdOrder()) : engine::Json(nullptr)},
                         {"moving", f && f->IsMoving()}});
    }
    engine::Json locked = engine::Json::array();
    const auto& points = board.FruitPoints();
    for (const ObjectPoint* slot : board.GetExtraFruitQueuePoints()) {
        const auto at = std::find(points.begin(), points.end(), slot);
        // "slot" is the place among all of the board's fruit points: a locked point that comes
        // third there reads 2. The extra-dish command takes the position in this lockedSlots list
        // instead, so the two numbers can differ.
        engine::Json j{{"slot", static_cast<int>(at - points.begin())}};
        j.update(Position(slot->position()));
        locked.push_back(std::move(j));
    }
    engine::Json pending = engine::Json::array();
    for (int kind : board.PendingOrders()) pending.push_back(kind);
    return engine::Json{{"fruits", std::move(fruits)},
                        {"orders", std::move(orders)},
                        {"queue", std::move(queue)},
                        {"lockedSlots", std::move(locked)},
                        {"pending", std::move(pending)},
                        {"shuffling", board.ShuffleRunning()},
                        {"timePlay", engine::ToJsonValue(board.TimePlay())},
                        {"ended", board.IsGameEnded()},
                        {"hard", board.IsHardLevel()},
                        {"progress", engine::ToJsonValue(board.LastProgress())}};
}

// The lose offer of the level that ended last, while no lose popup takes it: the driver stands in
// for the player who accepts it.
struct LoseOffer {
    // Run first when the offer is taken; an empty function here means that there is no offer.
    std::function<void()> revived;
    std::function<void()> hide;
};
// One offer lives for the whole process, because the callbacks are stored when a level is lost and
// used by a later command. A newer loss replaces the older offer.
LoseOffer& PendingOffer() {
    static LoseOffer offer;
    return offer;
}

// Fills the seam only when it is empty, so a handler that is already installed keeps receiving the
// lose offers, and repeated loads do not install a second one.
void TakeLoseOffers(GameManager& session) {
    LevelFlowSeams& seams = session.levelSeams;
    if (seams.showLose) return;
    seams.showLose = [](int, std::function<void()> revived, std::function<void()> hide) {
        PendingOffer() = {std::move(revived), std::move(hide)};
    };
}

// A booster that the game turns down is still a successful command, with result false; Fail is
// kept for arguments that make no sense.
Driver::Answer Accepted(bool ok) {
    return Driver::Answer::Ok({{"result", ok}});
}

void RegisterBoosterCommands(Driver& driver) {
    driver.Register("magnet", []() {
        LevelManager* board = LevelManager::TryInstance();
        // Asked beforehand because the answer is built from this check and not from the Magnet
        // call itself.
        if (!board || !board->CanUseMagnet()) return Accepted(false);
        board->Magnet();
        return Accepted(true);
    });
    driver.Register("shuffle", []() {
        LevelManager* board = LevelManager::TryInstance();
        return Accepted(board && board->Shuffle());
    });
    driver.Register("extra-cup", []() {
        LevelManager* board = LevelManager::TryInstance();
        return Accepted(board && board->AddExtraOrderPoint());
    });
    driver.Register("extra-dish", [](std::string_view args) {
        std::optional<std::size_t> read = ReadIndex(args);
        if (!read) return Driver::Answer::Fail("extra-dish takes an index into state.board.lockedSlots");
        const std::size_t index = *read;
        LevelManager* board = LevelManager::TryInstance();
        if (!board) return Accepted(false);
        // Read afresh on each call and held as a local copy, so the index is judged against the
        // board as it is now, and the copy stays unchanged while the slot is being unlocked.
        const std::vector<ObjectPoint*> locked = board->GetExtraFruitQueuePoints();
        // With two locked slots, indexes 0 and 1 pass and 2 is refused with a message that gives
        // the count.
        if (index >= locked.size())
            return Driver::Answer::Fail("there is no locked dish slot " + std::to_string(index) +
                                        " (there are " + std::to_string(locked.size()) + ")");
        return Accepted(board->UnlockFruitQueuePoint(*locked[index]));
    });
    driver.Register("revive", []() {
        // The lose popup's offer, taken without paying.
        if (auto* lose = static_cast<UIPopupLose*>(GameUI::FindShown(UIPopupLose::kTypeName)))
            return Accepted(lose->Revive());
        // The offer is taken out and the store cleared before the callbacks run. A second revive
        // then finds nothing, and an offer stored by the callbacks themselves is not wiped. The
        // explicit reset is needed because a moved-from std::function has no guaranteed state.
        LoseOffer offer = std::move(PendingOffer());
        PendingOffer() = {};
        if (!offer.revived) return Accepted(false);
        // The player takes the offer; the popup then hides, which reports the level's end.
        offer.revived();
        if (offer.hide) offer.hide();
        return Accepted(true);
    });
}

}  // namespace

// Adds the commands and state fields to the driver. The tap handlers keep a reference to it, so
// the driver has to outlive them.
void RegisterBoardCommands(Driver& driver) {
    driver.Register("load", []() {
        GameManager& session = GameManager::Instance();
        const int level = session.gameData().level;
        std::string why;
        // Checked before the session is touched, so a level that does not fit leaves the start
        // screens and any pending offer as they were, and the reason goes into the answer.
        if (!LevelManager::Instance().Fits(GameConfig::Current().GetLevelData(level),
                                           session.gameData().collection.id, GameAssets::Current(), &why))
            return Driver::Answer::Fail("level " + std::to_string(level) +
                                        " cannot be built on this board: " + why);
        // Has to come before the level is loaded, so that the seam is ready when the level ends.
        // Clearing the offer next stops a later revive from acting on the previous level.
        TakeLoseOffers(session);
        PendingOffer() = {};
        // Before the start is over, a level played takes the place of the start's screens.
        session.SkipStartScreens();
        if (!session.LoadLevel())
            return Driver::Answer::Fail("level " + std::to_string(level) + " could not be loaded");
        return Driver::Answer::Ok({{"level", level}});
    });
    // Shared by the three tap commands, which each reduce their argument to a screen pixel. One
    // frame is run after the press so that the game can react before the answer is given; the
    // frame number reported is the one after that run. The handlers copy this lambda, since the
    // local one ends with this function.
    auto tapAt = [&driver](engine::Vec2 screen) {
        driver.Backend().PointerDown(screen);
        driver.Backend().RunFrames(1);
        return Driver::Answer::Ok({{"frame", driver.GetEngine().time.frameCount},
                                   {"x", engine::ToJsonValue(screen.x)},
                                   {"y", engine::ToJsonValue(screen.y)}});
    };
    driver.Register("tap", [tapAt](std::string_view args) {
        engine::Vec2 screen;
        if (!ReadPoint(args, screen))
            return Driver::Answer::Fail("tap takes a screen pixel: X Y (from the bottom-left)");
        return tapAt(screen);
    });
    driver.Register("tap-world", [tapAt](std::string_view args) {
        engine::Vec2 world;
        if (!ReadPoint(args, world)) return Driver::Answer::Fail("tap-world takes a world point: X Y");
        const engine::Camera* camera = engine::Camera::Main();
        if (!camera) return Driver::Answer::Fail("there is no main camera to turn the point into a pixel");
        // The answer therefore reports the pixel that was pressed, not the world point that was
        // typed.
        return tapAt(camera->WorldToScreenPoint(world));
    });
    driver.Register("tap-fruit", [tapAt](std::string_view args) {
        std::optional<std::size_t> read = ReadIndex(args);
        if (!read) return Driver::Answer::Fail("tap-fruit takes an index into state.board.fruits");
        const std::size_t index = *read;
        const LevelManager* board = LevelManager::TryInstance();
        // A missing board is refused like an index past the end, and the message then says that it
        // holds 0.
        if (!board || index >= board->Fruits().size())
            return Driver::Answer::Fail("there is no fruit " + std::to_string(index) +
                                        " on the board (it holds " +
                                        std::to_string(board ? board->Fruits().size() : 0) + ")");
        const engine::Camera* camera = engine::Camera::Main();
        if (!camera) return Driver::Answer::Fail("there is no main camera to turn the point into a pixel");
        return tapAt(camera->WorldToScreenPoint(board->Fruits()[index]->GetTransform().Position()));
    });

    RegisterBoosterCommands(driver);

    driver.RegisterStateField("board", [] {
        const LevelManager* board = LevelManager::TryInstance();
        return board ? BoardState(*board) : engine::Json(nullptr);
    });
    // Null covers two cases: there is no board, or the board has no result to give.
    driver.RegisterStateField("lastEnd", [] {
        const LevelManager* board = LevelManager::TryInstance();
        auto last = board ? board->LastResult() : std::nullopt;
        return last ? engine::Json(*last) : engine::Json(nullptr);
    });
}

}  // namespace fruitcup
