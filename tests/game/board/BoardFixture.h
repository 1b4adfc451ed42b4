// A small board for tests: a camera, an event system, a session controller and a board built in
// code from a list of slot positions per layer, on the repository's fruit and cup templates.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/board/LevelManager.h"
#include "game/session/GameManager.h"
#include "tests/common/TestWorld.h"

namespace fruitcup::test {

/// Where the board's slots and points lie (world units, the camera looks at the origin).
struct BoardShape {
    /// One list of slot positions per layer container; an empty list makes an empty container.
    std::vector<std::vector<engine::Vec2>> layers;
    std::vector<engine::Vec2> orderPoints{{-2.4f, 3.75f}, {-0.8f, 3.75f}, {0.8f, 3.75f}};
    int queueSlots = 7;
    /// Dishes made; fewer than queueSlots leaves the last slots without one.
    int dishes = 7;
    bool effects = true;
};

/// A level table line for the test configuration.
struct TestLevel {
    int orders = 3;
    int kinds = 1;
};

class BoardWorld {
  public:
    /// Builds the board of `shape` with a configuration whose levels are `levels` (level i + 1 is
    /// entry i) and whose fruit kinds are the repository's twelve.
    explicit BoardWorld(BoardShape shape, const std::vector<TestLevel>& levels = {{3, 1}});
    ~BoardWorld();

    TestWorld world;
    GameManager* session = nullptr;
    LevelManager* board = nullptr;
    engine::Camera* camera = nullptr;

    /// Loads `level` on the board and records the result reported.
    bool Load(int level);
    /// Every result the board reported since the last Load, in order.
    std::vector<bool> results;

    /// A pointer press at world point `p`, then one frame.
    void TapWorld(engine::Vec2 p);
    /// A pointer press on the centre of `fruit`, then one frame.
    void Tap(const Fruit& fruit);
    /// Runs frames until `done` holds or `seconds` have passed; true when it holds.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10);
    void Frames(int n) { world.Frames(static_cast<std::uint64_t>(n)); }
    void Run(double seconds) { world.Run(seconds); }

    /// The fruit lying in slot `slot` (0-based) of layer container `layer` (1-based), or none.
    [[nodiscard]] Fruit* FruitAt(int layer, int slot) const;
    /// Gives `fruit` kind `kind`, keeping its layer and state.
    static void SetKind(Fruit& fruit, int kind);
    /// Gives the order on point `point` (0-based) kind `kind`.
    void SetOrderKind(int point, int kind);
    /// The order standing on order point `point`, or none.
    [[nodiscard]] Order* OrderAt(int point) const;
    /// The fruits the queue slots hold, in queue order (none for an empty slot).
    [[nodiscard]] std::vector<Fruit*> QueueFruits() const;
    /// Sounds started since the last call, in order.
    [[nodiscard]] std::vector<std::string> TakeSounds() const;

    /// The slot nodes of layer container `layer` (1-based).
    [[nodiscard]] engine::Object* LayerNode(int layer) const;

  private:
    engine::Object* root_ = nullptr;
};

/// A scene with the designer data loaded and no board controller, for one of the board's parts
/// on its own.
class PartsWorld {
  public:
    PartsWorld();

    TestWorld world;

    /// A new object named `name` at local position `at` under `parent` (none: at the root).
    engine::Object* Node(const std::string& name, engine::Vec2 at, engine::Object* parent = nullptr);
    /// The template named `name` in the asset registry, or none.
    [[nodiscard]] static const engine::Object* Template(std::string_view name);
};

/// A layer of `cols` × `rows` slots `step` apart, centred on `center`.
std::vector<engine::Vec2> Grid(int cols, int rows, float step, engine::Vec2 center);

/// The configuration text for `levels` with the repository's fruit kinds and cups.
std::string TestConfigText(const std::vector<TestLevel>& levels);

}  // namespace fruitcup::test
