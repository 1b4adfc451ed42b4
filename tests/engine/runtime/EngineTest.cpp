// Which engine is current while several live, as tests and tools make them: the last made of
// those alive, whichever order they go in, and with it its scene, input and platform, which is
// how the parts below the engine (cameras, canvases, physics queries, templates, the event
// system, the headless audio clock) find theirs.
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace {

using engine::Engine;

constexpr int kNone = -1;

struct Step {
    bool make;    // make engine `which`, or end it
    int which;    // 0, 1 or 2
    int current;  // the engine current after the step, or kNone
};

struct Case {
    std::string name;
    std::vector<Step> steps;
};

// Every kind's current belongs to the expected engine, or there is none of any.
void ExpectCurrent(const std::array<std::unique_ptr<Engine>, 3>& engines, int expected,
                   const std::string& where) {
    if (expected == kNone) {
        EXPECT_EQ(Engine::TryCurrent(), nullptr) << where;
        EXPECT_EQ(engine::Scene::TryCurrent(), nullptr) << where;
        EXPECT_EQ(engine::Input::TryCurrent(), nullptr) << where;
        EXPECT_EQ(engine::Platform::TryCurrent(), nullptr) << where;
        return;
    }
    Engine* e = engines[expected].get();
    ASSERT_NE(e, nullptr) << where;
    EXPECT_EQ(Engine::TryCurrent(), e) << where;
    EXPECT_EQ(&Engine::Current(), e) << where;
    EXPECT_EQ(engine::Scene::TryCurrent(), &e->scene) << where;
    EXPECT_EQ(engine::Input::TryCurrent(), &e->input) << where;
    EXPECT_EQ(&engine::Input::Current(), &e->input) << where;
    EXPECT_EQ(engine::Platform::TryCurrent(), &e->platform) << where;
}

TEST(EngineCurrent, TheLastMadeOfThoseAliveIsCurrentWithItsParts) {
    const Case cases[] = {
        {"one engine", {{true, 0, 0}, {false, 0, kNone}}},
        {"ended in reverse order", {{true, 0, 0}, {true, 1, 1}, {false, 1, 0}, {false, 0, kNone}}},
        {"the first ends first", {{true, 0, 0}, {true, 1, 1}, {false, 0, 1}, {false, 1, kNone}}},
        {"the middle one ends first",
         {{true, 0, 0}, {true, 1, 1}, {true, 2, 2}, {false, 1, 2}, {false, 2, 0}, {false, 0, kNone}}},
        {"one made after another ended",
         {{true, 0, 0}, {true, 1, 1}, {false, 0, 1}, {true, 2, 2}, {false, 2, 1}, {false, 1, kNone}}},
        {"made again after all ended", {{true, 0, 0}, {false, 0, kNone}, {true, 1, 1}, {false, 1, kNone}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Engine::TryCurrent(), nullptr) << c.name << ": no engine before the case";
        std::array<std::unique_ptr<Engine>, 3> engines;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            if (s.make)
                engines[s.which] = std::make_unique<Engine>();
            else
                engines[s.which].reset();
            ExpectCurrent(engines, s.current, c.name + ", step " + std::to_string(i + 1));
        }
    }
}

// A part below the engine sees the current engine's state: the input fed to one engine is not
// read through another that is current.
TEST(EngineCurrent, InputFedToAnEngineIsReadWhileItIsCurrent) {
    Engine first;
    first.input.FeedPointerDown({10, 20});
    first.RunFrame(0.016f);
    EXPECT_TRUE(engine::Input::Current().PointerDown());
    {
        Engine second;
        second.RunFrame(0.016f);
        EXPECT_FALSE(engine::Input::Current().PointerDown()) << "the second engine's input is current";
    }
    EXPECT_TRUE(engine::Input::Current().PointerDown()) << "the first engine's input is current again";
    EXPECT_EQ(engine::Input::Current().PointerPosition().x, 10.0f);
}

}  // namespace
