// The game in the SDL window as the desktop program sets it up, played with the mouse: a click
// on an uncovered fruit, through the letterbox and the main camera, sends that fruit off.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backends/sdl/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "game/board/Fruit.h"
#include "game/board/LevelManager.h"
#include "game/session/GameManager.h"
#include "game/session/MainScene.h"
#include "tests/engine/backends/sdl/OffscreenOptions.h"

using namespace engine;

TEST(DesktopPlay, AClickOnAnUncoveredFruitSendsItOffTheBoard) {
    // A window wider than the picture: the click goes through the bars' offset too.
    for (auto [w, h] : {std::pair{450, 800}, std::pair{900, 800}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Engine engine;
        fruitcup::DataReport data = fruitcup::LoadDesignerData(FRUITCUP_TEST_DATA_DIR);
        ASSERT_TRUE(data.Ok()) << data.Text();
        SdlBackend backend(engine, test::OffscreenOptions(w, h));
        ASSERT_TRUE(backend.Ok()) << backend.Error();
        fruitcup::SceneOptions scene;
        scene.consentAnswer = "not-required";  // no consent form over the board
        fruitcup::BuildMainScene(engine, scene);
        ASSERT_TRUE(fruitcup::GameManager::Instance().LoadLevel());
        for (int i = 0; i < 120; ++i) ASSERT_TRUE(backend.Step());  // the deal settles

        const auto& fruits = fruitcup::LevelManager::Instance().Fruits();
        const fruitcup::Fruit* target = nullptr;
        for (const auto& f : fruits)
            if (f.Get() && f->IsEnable() && !f->IsMoving()) target = f.Get();
        ASSERT_NE(target, nullptr) << "no fruit can be tapped";
        std::size_t before = fruits.size();

        const Camera* camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
        Vec2 screen = camera->WorldToScreenPoint(target->GetTransform().Position());
        const Letterbox& box = backend.WindowBox();
        int x = box.x + static_cast<int>(screen.x * static_cast<float>(box.width) / 720.0f);
        int y = box.y + static_cast<int>((1280.0f - screen.y) * static_cast<float>(box.height) / 1280.0f);
        for (std::uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(backend.Window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
            ASSERT_TRUE(backend.Step());
        }
        EXPECT_EQ(fruits.size(), before - 1);
        EXPECT_TRUE(target->IsMoving());
        engine.Quit();
    }
}
