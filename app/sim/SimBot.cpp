#include "app/sim/SimBot.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/board/LevelManager.h"
#include "game/foundation/GameExtensions.h"
#include "game/session/Boot.h"
#include "game/session/GameManager.h"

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

SimWorld::SimWorld(const std::string& dataDir) {
    clock_ = std::make_unique<engine::ManualClock>(1700000000.0, 0);
    prefs_ = std::make_unique<engine::MemoryPrefStore>();
    engine_ = std::make_unique<engine::Engine>();
    engine_->SetClock(clock_.get());
    engine_->SetPrefs(prefs_.get());
    backend_ = std::make_unique<engine::HeadlessBackend>(*engine_);
    backend_->AdvanceClockWithFrames(clock_.get());
    if (DataReport data = LoadDesignerData(dataDir); !data.Ok()) {
        error_ = "the designer data has problems:\n" + data.Text();
        return;
    }
    BuildMainScene(*engine_);
    if (!LevelManager::TryInstance()) error_ = "the main scene has no board";
}

SimWorld::~SimWorld() {
    backend_.reset();
    engine_.reset();
}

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
        for (const auto& ref : board.Fruits())
            if (Fruit* f = ref.Get(); f && f->IsEnable() && pick-- == 0) return f;
        return nullptr;
    }
    for (const auto& ref : board.Fruits())
        if (Fruit* f = ref.Get(); f && f->IsEnable() && board.GetOrderReadyForFill(f->IdOrder())) return f;
    for (const ObjectPoint* slot : board.Queue())
        if (const Fruit* q = slot->IsEmpty() ? nullptr : slot->GetObject<Fruit>()) ++count[bucket(q->IdOrder())];
    Fruit* best = nullptr;
    for (const auto& ref : board.Fruits()) {
        Fruit* f = ref.Get();
        if (f && f->IsEnable() && (!best || count[bucket(f->IdOrder())] > count[bucket(best->IdOrder())])) best = f;
    }
    return best;
}

void SimWorld::Press(const Fruit& fruit) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    backend_->PointerDown(camera->WorldToScreenPoint(fruit.GetTransform().Position()));
}

PlayResult SimWorld::Play(int level, BotPolicy policy, std::uint32_t seed, float tapInterval, float maxSeconds) {
    PlayResult result;
    GameManager& session = GameManager::Instance();
    LevelManager& board = LevelManager::Instance();
    session.gameData().level = level;
    GameExtensions::Seed(seed);
    std::mt19937 random(seed ^ 0x9E3779B9u);
    if (!session.LoadLevel()) {
        result.end = PlayEnd::Refused;
        return result;
    }
    const engine::Time& time = engine_->time;
    const double start = time.time;
    double nextTap = start;
    const std::uint64_t firstFrame = time.frameCount;
    while (!board.LastResult()) {
        if (time.time - start > maxSeconds) break;
        if (time.time >= nextTap && !board.IsGameEnded()) {
            if (const Fruit* f = Choose(board, policy, random)) {
                Press(*f);
                ++result.taps;
                nextTap = time.time + tapInterval;
            }
        }
        backend_->RunFrames(1);
    }
    result.frames = time.frameCount - firstFrame;
    result.seconds = board.TimePlay();
    if (auto end = board.LastResult()) result.end = *end ? PlayEnd::Won : PlayEnd::Lost;
    return result;
}

}  // namespace fruitcup
