// A bot that plays levels on the headless game through taps only, and the world it plays in.
//
// The bot looks at the board as a player sees it (which fruits are uncovered, which orders are
// ready, what waits in the dishes) and presses the pointer on the fruit it picks; the press goes
// through the game's own path (over-UI test, camera, physics query, uncovering rule).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/runtime/Engine.h"
#include "engine/time/WallClock.h"

namespace fruitcup {

class Fruit;
class LevelManager;

/// How the bot picks its fruit.
enum class BotPolicy {
    /// An uncovered fruit that a ready order wants; else the uncovered fruit whose kind is most
    /// common in the dishes and on the board; else any uncovered fruit.
    Greedy,
    /// Any uncovered fruit, uniformly.
    Random,
};

/// "greedy" or "random"; none for anything else.
[[nodiscard]] bool ParseBotPolicy(std::string_view text, BotPolicy& out);

/// A list of levels like "1-40", "7" or "1,3,5-9": appends each level to `out` in the order
/// named, once. False for anything else: an empty part, a sign, a space, a level below 1, a
/// range that runs backwards or spans more than 100000 levels, or a number too large for an int.
[[nodiscard]] bool ParseLevels(std::string_view text, std::vector<int>& out);

/// How one play ended.
/// Refused: the level cannot be built on the main scene.
enum class PlayEnd : std::uint8_t { Lost = 0, Won = 1, Stuck = 2, Refused = 3 };

struct PlayResult {
    PlayEnd end = PlayEnd::Stuck;
    std::uint64_t frames = 0;  ///< frames run from the load to the end
    float seconds = 0;         ///< the board's play time
    int taps = 0;              ///< presses made
    int magnets = 0;           ///< magnets used
    int shuffles = 0;          ///< shuffles used
    int revives = 0;           ///< revives accepted
};

/// The headless game with its designer data and main scene, ready to play levels one after
/// another. One per process (the engine and the game's controllers are process-wide).
class SimWorld {
  public:
    /// Loads the data in `dataDir` and builds the main scene; Ok() says whether that worked.
    explicit SimWorld(const std::string& dataDir);
    ~SimWorld();
    SimWorld(const SimWorld&) = delete;
    SimWorld& operator=(const SimWorld&) = delete;

    [[nodiscard]] bool Ok() const { return error_.empty(); }
    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] engine::Engine& GetEngine() { return *engine_; }
    [[nodiscard]] engine::HeadlessBackend& Backend() { return *backend_; }

    /// Plays `level` once with `policy`, the game's generator seeded with `seed`, the bot pressing
    /// at most once every `tapInterval` seconds; a play still running after `maxSeconds` of game
    /// time is stuck. The level is started as the game starts it (GameManager.LoadLevel).
    PlayResult Play(int level, BotPolicy policy, std::uint32_t seed, float tapInterval, float maxSeconds);

    /// The fruit the bot would tap now, or none when nothing is uncovered.
    [[nodiscard]] static Fruit* Choose(const LevelManager& board, BotPolicy policy, std::mt19937& random);
    /// Presses the pointer on `fruit` (the next frame sees it).
    void Press(const Fruit& fruit);
    /// Whether the bot is stuck: no uncovered fruit that a ready order wants, and at most one free
    /// dish left.
    [[nodiscard]] static bool Stuck(const LevelManager& board);

    /// With boosters on, a stuck bot uses one magnet (when the board holds a wanted kind), else one
    /// shuffle, per play, and accepts the revive offer once after its first loss.
    bool useBoosters = false;

  private:
    /// Takes one help for a stuck bot; true when one was used.
    bool UseBooster(LevelManager& board, PlayResult& result);

    std::string error_;
    std::function<void()> offerRevived_;
    std::function<void()> offerHide_;
    std::unique_ptr<engine::ManualClock> clock_;
    std::unique_ptr<engine::MemoryPrefStore> prefs_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::HeadlessBackend> backend_;
};

}  // namespace fruitcup
