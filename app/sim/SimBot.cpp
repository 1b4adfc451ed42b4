/*
 * Builds a headless game world and lets a bot play single levels in it. The constructor wires
 * clock, preferences, engine and backend, loads the designer data and builds the main scene; a
 * problem ends up in the error text. Play then seeds the generators, loads a level and loops: look
 * at the board, press a fruit or use a booster, run one frame. A revive offer reaches that loop
 * through two stored callbacks, filled by the hook the constructor sets.
 */
#include "app/sim/SimBot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/board/LevelManager.h"
#include "game/foundation/GameExtensions.h"
#include "game/session/GameManager.h"
#include "game/session/MainScene.h"

namespace fruitcup {

bool ParseBotPolicy(std::string_view text, BotPolicy& out) {
    if (text == "greedy") {
        out = BotPolicy::Greedy;
        return true;
    }
    if (text == "random") {
        out = BotPolicy::Random;
        return true;
    }
    return false;
}

namespace {

// A whole decimal number, digits only, that fits an int.
bool ParseLevel(std::string_view text, int& out) {
    // from_chars would take a leading minus, so the first character must be a digit.
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end;
}

}  // namespace

// Works on a copy, so `out` is unchanged on failure. Levels already in `out` count as named: with
// 3 there, "1-4" appends 1, 2 and 4. A trailing comma leaves an empty part, which ParseLevel
// refuses.
bool ParseLevels(std::string_view text, std::vector<int>& out) {
    std::vector<int> levels = out;
    std::set<int> named(levels.begin(), levels.end());
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        const std::size_t dash = part.find('-');
        int lo = 0;
        if (!ParseLevel(part.substr(0, dash), lo)) return false;
        int hi = lo;
        if (dash != std::string_view::npos && !ParseLevel(part.substr(dash + 1), hi)) return false;
        // The order matters: with lo at least 1 and hi not below it, the subtraction cannot
        // overflow.
        if (lo < 1 || hi < lo || hi - lo > 100000) return false;
        for (int level = lo;; ++level) {  // stops at hi, even when hi is the largest int
            if (named.insert(level).second) levels.push_back(level);
            if (level == hi) break;
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    out = std::move(levels);
    return true;
}

SimWorld::SimWorld(const std::string& dataDir) {
    clock_ = std::make_unique<engine::ManualClock>(1700000000.0, 0);
    prefs_ = std::make_unique<engine::MemoryPrefStore>();
    engine_ = std::make_unique<engine::Engine>();
    engine_->SetClock(clock_.get());
    engine_->SetPrefs(prefs_.get());
    backend_ = std::make_unique<engine::HeadlessBackend>(*engine_);
    backend_->AdvanceClockWithFrames(clock_.get());
    if (DataReport data = LoadDesignerData(dataDir); !data.Ok()) {
        error_ = "the designer data in " + dataDir + " has problems:\n" + data.Text();
        return;
    }
    SceneOptions bare;
    bare.bare = true;  // the services answer at once: the bot waits for nothing but the board
    BuildMainScene(*engine_, bare);
    if (!LevelManager::TryInstance()) error_ = "the main scene has no board";
    // No lose popup runs here: the bot is the player who sees the offer.
    if (GameManager* session = GameManager::TryInstance(); session && !session->levelSeams.showLose)
        session->levelSeams.showLose = [this](int, std::function<void()> revived,
                                              std::function<void()> hide) {
            offerRevived_ = std::move(revived);
            offerHide_ = std::move(hide);
        };
}

// The backend was built on the engine, so it goes first; the engine was given raw pointers to the
// clock and the preferences, which as members outlive it.
SimWorld::~SimWorld() {
    backend_.reset();
    engine_.reset();
}

// The count takes in covered fruits and the dishes: a kind with 4 on the board and 2 in dishes has
// 6 and beats one with 5. Only the Random policy draws from `random`.
Fruit* SimWorld::Choose(const LevelManager& board, BotPolicy policy, std::mt19937& random) {
    // Kinds 1 … 12 fit the configuration's table; larger ones are counted in the last bucket.
    std::array<int, 64> count{};
    auto bucket = [](int kind) { return static_cast<std::size_t>(kind < 0 ? 0 : (kind > 63 ? 63 : kind)); };
    int uncovered = 0;
    for (const auto& ref : board.Fruits()) {
        const Fruit* f = ref.Get();
        if (!f) continue;
        ++count[bucket(f->IdOrder())];
        uncovered += f->IsEnable() ? 1 : 0;
    }
    if (uncovered == 0) return nullptr;
    if (policy == BotPolicy::Random) {
        int pick = std::uniform_int_distribution<int>(0, uncovered - 1)(random);
        // pick-- runs only for uncovered fruits: a draw of 2 passes two of them and returns the
        // third.
        for (const auto& ref : board.Fruits())
            if (Fruit* f = ref.Get(); f && f->IsEnable() && pick-- == 0) return f;
        return nullptr;
    }
    for (const auto& ref : board.Fruits())
        if (Fruit* f = ref.Get(); f && f->IsEnable() && board.GetOrderReadyForFill(f->IdOrder())) return f;
    for (const ObjectPoint* slot : board.Queue())
        if (const Fruit* q = slot->IsEmpty() ? nullptr : slot->GetObject<Fruit>())
            ++count[bucket(q->IdOrder())];
    Fruit* best = nullptr;
    for (const auto& ref : board.Fruits()) {
        Fruit* f = ref.Get();
        if (f && f->IsEnable() && (!best || count[bucket(f->IdOrder())] > count[bucket(best->IdOrder())]))
            best = f;
    }
    return best;
}

// True with one dish still free, so that help comes before the last is taken.
bool SimWorld::Stuck(const LevelManager& board) {
    for (const auto& ref : board.Fruits())
        if (const Fruit* f = ref.Get(); f && f->IsEnable() && board.GetOrderReadyForFill(f->IdOrder()))
            return false;
    int free = 0;
    for (const ObjectPoint* slot : board.Queue()) free += slot->IsEmpty() ? 1 : 0;
    return free <= 1;
}

bool SimWorld::UseBooster(LevelManager& board, PlayResult& result) {
    if (result.magnets == 0 && board.CanUseMagnet()) {
        // Covered fruits count too; Stuck has already found no uncovered one that a ready order
        // wants.
        const bool wanted =
            std::any_of(board.Fruits().begin(), board.Fruits().end(), [&board](const engine::Ref<Fruit>& f) {
                return f.Get() && board.GetOrderReadyForFill(f->IdOrder());
            });
        if (wanted && board.Magnet() > 0) {
            ++result.magnets;
            return true;
        }
    }
    // Reached also when the magnet is unavailable, unwanted or spent; a shuffle that fails is not
    // counted and can be tried again.
    if (result.shuffles == 0 && board.Shuffle()) {
        ++result.shuffles;
        return true;
    }
    return false;
}

void SimWorld::Press(const Fruit& fruit) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    backend_->PointerDown(camera->WorldToScreenPoint(fruit.GetTransform().Position()));
}

PlayResult SimWorld::Play(int level, BotPolicy policy, std::uint32_t seed, float tapInterval,
                          float maxSeconds) {
    PlayResult result;
    GameManager& session = GameManager::Instance();
    LevelManager& board = LevelManager::Instance();
    session.gameData().level = level;
    GameExtensions::Seed(seed);
    // The bot draws from a generator of its own, so its choices do not shift the game's random
    // sequence; the XOR keeps the two from sharing one seed.
    std::mt19937 random(seed ^ 0x9E3779B9u);
    if (!session.LoadLevel()) {
        result.end = PlayEnd::Refused;
        return result;
    }
    const engine::Time& time = engine_->time;
    const double start = time.time;
    double nextTap = start;
    const std::uint64_t firstFrame = time.frameCount;
    offerRevived_ = nullptr;
    offerHide_ = nullptr;
    double lostAt = -1;
    for (;;) {
        if (time.time - start > maxSeconds) break;
        // Empty while the level runs, true for a win, false for a loss. Only a first loss with
        // boosters on goes further.
        if (auto end = board.LastResult()) {
            if (*end || !useBoosters || result.revives > 0) break;
            // Set once per loss, so the offer has 3 seconds of game time to arrive.
            if (lostAt < 0) lostAt = time.time;
            if (offerRevived_) {
                // The player takes the offer; the popup hides after it.
                auto revived = std::move(offerRevived_);
                auto hide = std::move(offerHide_);
                // Cleared before the call, so an offer made while revived() runs is not wiped.
                offerRevived_ = nullptr;
                offerHide_ = nullptr;
                revived();
                if (hide) hide();
                ++result.revives;
                lostAt = -1;
                nextTap = time.time + tapInterval;
            } else if (time.time - lostAt > 3) {
                break;  // no offer came
            }
            backend_->RunFrames(1);
            continue;
        }
        if (time.time >= nextTap && !board.IsGameEnded() && !board.ShuffleRunning()) {
            // A booster takes the place of a tap. With no help left the bot taps on even when
            // stuck; with no fruit to tap nextTap stays, so the next frame tries again.
            if (useBoosters && Stuck(board) && UseBooster(board, result)) {
                nextTap = time.time + tapInterval;
            } else if (const Fruit* f = Choose(board, policy, random)) {
                Press(*f);
                ++result.taps;
                nextTap = time.time + tapInterval;
            }
        }
        backend_->RunFrames(1);
    }
    result.frames = time.frameCount - firstFrame;
    result.seconds = board.TimePlay();
    // Without a result, as after the time limit, the end keeps its default, Stuck.
    if (auto end = board.LastResult()) result.end = *end ? PlayEnd::Won : PlayEnd::Lost;
    return result;
}

}  // namespace fruitcup
