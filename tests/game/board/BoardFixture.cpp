/*
 * Builds boards in code so that tests can play small levels of their own with the real controller.
 * The BoardWorld constructor loads the designer data, swaps in the test's level table, then makes
 * the camera, the session and the board's nodes, and wakes the controller last. After that a test
 * calls Load, taps through the camera and lets frames run, while the lookups read or change
 * fruits, orders and the queue. PartsWorld stops after the data, for tests that place single parts
 * themselves.
 */
#include "tests/game/board/BoardFixture.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/data/Template.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/board/BoardRegistry.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/session/MainScene.h"

namespace fruitcup::test {

// Goes row by row from the top left, centred on the given point. With 3 columns, 2 rows and a step
// of 1 around the origin, x is -1, 0, 1 and y is 0.5, then -0.5. No columns or no rows give an
// empty list.
std::vector<engine::Vec2> Grid(int cols, int rows, float step, engine::Vec2 center) {
    std::vector<engine::Vec2> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            out.push_back({center.x + (static_cast<float>(c) - static_cast<float>(cols - 1) / 2) * step,
                           center.y + (static_cast<float>(rows - 1) / 2 - static_cast<float>(r)) * step});
    return out;
}

// Starts from the game's own configuration and replaces only the level table and the loop range,
// so all other settings stay as the game has them. The text is read through Resources, so the data
// folder must be loaded first.
std::string TestConfigText(const std::vector<TestLevel>& levels) {
    auto text = engine::Resources::ReadText("config/GameConfig.json");
    engine::Json j = engine::Json::parse(text.value_or("{}"), nullptr, false);
    engine::Json table = engine::Json::array();
    for (const TestLevel& l : levels) table.push_back({{"orderNumber", l.orders}, {"colorNumber", l.kinds}});
    j["levelBases"] = table;
    // The upper end follows the number of test levels, so the range fits the table just put in.
    j["loopRange"] = {{"x", 0}, {"y", static_cast<int>(levels.size())}};
    return j.dump();
}

BoardWorld::BoardWorld(BoardShape shape, const std::vector<TestLevel>& levels) {
    RegisterBoardTypes();
    // Comes before the test configuration, which is derived from a file of this data folder and
    // then made current in its place.
    DataReport report = LoadDesignerData(FRUITCUP_TEST_DATA_DIR);
    EXPECT_TRUE(report.Ok()) << report.Text();
    GameConfig config;
    engine::ReadResult read = GameConfig::Read(TestConfigText(levels), config);
    EXPECT_TRUE(read.Clean());
    GameConfig::SetCurrent(config);

    engine::Scene& scene = world.scene();
    engine::Object* cam = scene.CreateObject("Main Camera");
    cam->GetTransform().SetLocalPosition({0, 0, -10});
    camera = cam->AddComponent<engine::Camera>();
    // Half the visible height, so the camera shows 12.2 units from top to bottom.
    camera->SetOrthographicSize(6.1f);
    scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    session = scene.CreateObject("GameManager")->AddComponent<GameManager>();

    root_ = scene.CreateObject("Board");
    root_->SetActive(false);  // the controller wakes once its fields are set
    engine::Object* graphic = scene.CreateObject("Graphic", root_);
    engine::Object* layout = scene.CreateObject("Layout", graphic);
    for (std::size_t i = 0; i < shape.layers.size(); ++i) {
        engine::Object* layer = scene.CreateObject("Layer " + std::to_string(i + 1), layout);
        // Layer 1 lies at -0.4 and each further layer 0.1 behind it. The camera stands at -10, so
        // layer 1 is the nearest.
        layer->GetTransform().SetLocalPosition({0, 0, -0.4f + 0.1f * static_cast<float>(i)});
        layer->AddComponent<CircleLayout>();
        for (std::size_t s = 0; s < shape.layers[i].size(); ++s)
            scene.CreateObject("Slot " + std::to_string(s + 1), layer)
                ->GetTransform()
                .SetLocalPosition(shape.layers[i][s]);
    }
    engine::Object* orders = scene.CreateObject("Orders", graphic);
    for (std::size_t i = 0; i < shape.orderPoints.size(); ++i) {
        engine::Object* p = scene.CreateObject("Point " + std::to_string(i + 1), orders);
        p->GetTransform().SetLocalPosition(shape.orderPoints[i]);
        p->AddComponent<ObjectPoint>();
    }
    engine::Object* extra = scene.CreateObject("ExtraOrder", graphic);
    extra->GetTransform().SetLocalPosition({2.4f, 3.75f, 0});
    engine::Object* queue = scene.CreateObject("Queue", graphic);
    engine::Object* dishes = scene.CreateObject("Dishes", graphic);
    LevelManager* lm = root_->AddComponent<LevelManager>();
    for (int i = 0; i < shape.queueSlots; ++i) {
        engine::Object* s = scene.CreateObject("Slot " + std::to_string(i + 1), queue);
        // Slot index 3 sits at x = 0, so seven slots would run from -2.76 to 2.76 and fewer leave
        // the right side empty.
        s->GetTransform().SetLocalPosition({(static_cast<float>(i) - 3) * 0.92f, 2.05f, 0});
        s->AddComponent<ObjectPoint>();
        // Dishes are made along with the slots, so there are never more of them than queue slots.
        if (i < shape.dishes)
            lm->dishes.emplace_back(scene.CreateObject("Dish " + std::to_string(i + 1), dishes));
    }
    auto point = [&](const char* name, engine::Vec2 at) {
        engine::Object* o = scene.CreateObject(name, graphic);
        o->GetTransform().SetLocalPosition(at);
        return o;
    };
    lm->layout = layout;
    lm->graphic = graphic;
    lm->fruitPointContainer = queue;
    lm->orderPointContainer = orders;
    lm->extraOrderPoint = extra->AddComponent<ObjectPoint>();
    lm->orderInPoint = point("OrderIn", {5, 3.75f});
    lm->orderOutPoint = point("OrderOut", {-5, 3.75f});
    lm->pinTopPoint = point("PinTop", {0, 1.45f});
    lm->respawnPoint = point("Respawn", {2, -5.5f});
    // Without effects both template fields keep the values the component was created with.
    if (shape.effects) {
        lm->trailParticle = const_cast<engine::Object*>(engine::Resources::LoadTemplate("Objects/Trail"));
        lm->impactParticle = const_cast<engine::Object*>(engine::Resources::LoadTemplate("Objects/Impact"));
    }
    root_->SetActive(true);
    board = lm;
}

BoardWorld::~BoardWorld() = default;

// Gives a world with the board's types and data but no camera, session or board, and with the
// configuration as loaded.
PartsWorld::PartsWorld() {
    RegisterBoardTypes();
    DataReport report = LoadDesignerData(FRUITCUP_TEST_DATA_DIR);
    EXPECT_TRUE(report.Ok()) << report.Text();
}

// The position is local, so under a parent it counts from the parent and otherwise from the
// scene's origin.
engine::Object* PartsWorld::Node(const std::string& name, engine::Vec2 at, engine::Object* parent) {
    engine::Object* o = world.scene().CreateObject(name, parent);
    o->GetTransform().SetLocalPosition(at);
    return o;
}

const engine::Object* PartsWorld::Template(std::string_view name) {
    return GameAssets::Current().GetObject(name);
}

// Clears the earlier outcomes first, so results holds just those of this level. The callback keeps
// a pointer to this object, which must therefore stay in place while the level can still end.
bool BoardWorld::Load(int level) {
    results.clear();
    session->gameData().level = level;
    return board->LoadLevel(GameConfig::Current().GetLevelData(level), session->gameData().collection.id,
                            GameAssets::Current(), [this](bool won) { results.push_back(won); });
}

// Press takes screen coordinates, so the point goes through the camera and the tap takes the path
// of a real press.
void BoardWorld::TapWorld(engine::Vec2 p) {
    world.Press(camera->WorldToScreenPoint(p));
}

// Presses at the fruit's position and not on the fruit as such, so what the tap hits is up to the
// board.
void BoardWorld::Tap(const Fruit& fruit) {
    TapWorld(fruit.GetTransform().Position().xy());
}

// The condition is checked before the time limit, so one that already holds runs no frame and one
// met by the last frame still counts. The limit uses unscaled time, so a frozen game cannot keep
// the loop going forever.
bool BoardWorld::RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = world.time().unscaledTime + seconds;
    while (!done()) {
        if (world.time().unscaledTime >= end) return false;
        world.Frames(1);
    }
    return true;
}

// Layers count from 1, as in their node names. A number outside the board gives null.
engine::Object* BoardWorld::LayerNode(int layer) const {
    const auto& layouts = board->CircleLayouts();
    return layer >= 1 && static_cast<std::size_t>(layer) <= layouts.size()
               ? &layouts[static_cast<std::size_t>(layer - 1)]->Owner()
               : nullptr;
}

// Slots count from 0, unlike layers. Children that are inactive or no fruit are passed over, and a
// slot without an active fruit gives null.
Fruit* BoardWorld::FruitAt(int layer, int slot) const {
    engine::Object* node = LayerNode(layer);
    if (!node || slot < 0 || static_cast<std::size_t>(slot) >= node->ChildCount()) return nullptr;
    engine::Object* s = node->Child(static_cast<std::size_t>(slot));
    for (engine::Object* child : s->Children())
        if (Fruit* f = child->GetComponent<Fruit>(); f && child->ActiveSelf()) return f;
    return nullptr;
}

// Initialise sets the fruit up anew, so the enabled state is saved and put back and only the kind
// differs afterwards.
void BoardWorld::SetKind(Fruit& fruit, int kind) {
    const bool enabled = fruit.IsEnable();
    fruit.Initialise(kind, fruit.Layer());
    fruit.Enable(enabled);
}

// Null stands both for a point outside the board and for one that holds no order at the moment.
Order* BoardWorld::OrderAt(int point) const {
    const auto& points = board->OrderPoints();
    if (point < 0 || static_cast<std::size_t>(point) >= points.size()) return nullptr;
    return points[static_cast<std::size_t>(point)]->GetObject<Order>();
}

// Updates the order at once, so a test need not run a frame after the change. A point without an
// order is left alone.
void BoardWorld::SetOrderKind(int point, int kind) {
    if (Order* o = OrderAt(point)) {
        o->SetId(kind);
        o->OnUpdate();
    }
}

// Gives one entry for each queue slot, null where it is empty, so the index is the slot's.
std::vector<Fruit*> BoardWorld::QueueFruits() const {
    std::vector<Fruit*> out;
    for (const ObjectPoint* p : board->Queue()) out.push_back(p->GetObject<Fruit>());
    return out;
}

// Taking empties the backend's list, so a second call gives only newer sounds. With a backend
// other than the headless one the result is empty.
std::vector<std::string> BoardWorld::TakeSounds() const {
    std::vector<std::string> out;
    if (auto* audio = dynamic_cast<engine::HeadlessAudioBackend*>(&engine::AudioBackend::Current())) {
        for (const auto& shot : audio->Started()) out.push_back(shot.clip);
        audio->ClearStarted();
    }
    return out;
}

}  // namespace fruitcup::test
