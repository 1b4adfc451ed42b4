/*
 * Starts delayed tasks as routines on a component, edits a camera's layer mask, resets transforms
 * and draws the game's random numbers. Both Schedule forms end in GameHelper::DoTask, run by the
 * given component. The random calls share one generator: Next draws through Below, Below through
 * Random, and Seed replaces the generator, so a result depends on the seed and on how many draws
 * came before it.
 */
#include "game/foundation/GameExtensions.h"

#include <chrono>
#include <optional>

#include "engine/core/Layers.h"
#include "game/foundation/GameHelper.h"

namespace fruitcup {
namespace {
// Empty until Random or Seed first fills it; that is how Random knows whether a seed was already
// given.
std::optional<std::mt19937>& Generator() {
    static std::optional<std::mt19937> gen;
    return gen;
}
}  // namespace

engine::RoutineHandle GameExtensions::Schedule(engine::Component& behaviour, float seconds,
                                               std::function<void()> task) {
    return Schedule(behaviour, seconds, false, std::move(task));
}

engine::RoutineHandle GameExtensions::Schedule(engine::Component& behaviour, float seconds, bool unscaledTime,
                                               std::function<void()> task) {
    if (!behaviour.Owner().ActiveInHierarchy()) return {};
    return behaviour.StartRoutine(GameHelper::DoTask(seconds, unscaledTime, std::move(task)));
}

// An unknown name gives layer −1, which the & 31 turns into bit 31.
void GameExtensions::CullingMaskEnable(engine::Camera& camera, std::string_view layerName) {
    // Layer 5 sets bit 1 << 5 = 32 and leaves the others. The shift is done on an unsigned 1 so
    // that bit 31 can be reached without signed overflow.
    camera.SetCullingMask(camera.CullingMask() |
                          static_cast<int>(1u << (engine::NameToLayer(layerName) & 31)));
}

void GameExtensions::CullingMaskDisable(engine::Camera& camera, std::string_view layerName) {
    camera.SetCullingMask(camera.CullingMask() &
                          ~static_cast<int>(1u << (engine::NameToLayer(layerName) & 31)));
}

void GameExtensions::Reset(engine::Transform& transform, Space space) {
    switch (space) {
        case Space::Local:
            transform.SetLocalPosition({});
            transform.SetLocalRotation(engine::Quat::Identity());
            transform.SetLocalScale(engine::Vec3::One());
            break;
        case Space::World: {
            transform.SetPosition({});
            transform.SetRotation(engine::Quat::Identity());
            engine::Vec3 s = transform.LossyScale();
            // A flattened axis (scale 0) has no reciprocal and gets 1; a world scale of 4 gives
            // 0.25.
            auto inv = [](float v) { return v == 0 ? 1.0f : 1.0f / v; };
            transform.SetLocalScale({inv(s.x), inv(s.y), inv(s.z)});
            break;
        }
        case Space::None:
            break;
    }
}

std::mt19937& GameExtensions::Random() {
    auto& g = Generator();
    if (!g)
        g.emplace(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return *g;
}

// Replaces a generator already in use, so the sequence starts again from `seed`.
void GameExtensions::Seed(std::uint32_t seed) {
    Generator().emplace(seed);
}

int GameExtensions::Next(int n) {
    // Returns without drawing, so the generator does not advance, and a negative n never reaches
    // the unsigned cast below.
    if (n <= 1) return 0;
    return static_cast<int>(Below(static_cast<std::uint32_t>(n)));
}

std::uint32_t GameExtensions::Below(std::uint32_t n) {
    // The 32-bit generator's draw scaled by a 64-bit product, the draws that would favour some
    // results thrown away (Lemire's method, as GCC's library does it, so the desktop's deals stay).
    std::mt19937& g = Random();
    std::uint64_t product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(g())) * n;
    auto low = static_cast<std::uint32_t>(product);
    // The high half of the product is the result and the low half decides rejection. The threshold
    // is below n, so the division is needed only when low < n.
    if (low < n) {
        // Equals 2^32 mod n in 32-bit arithmetic. For n = 6 it is 4: a draw of 2^31 gives the
        // product 3 * 2^32, whose low half 0 is under 4, so it is drawn again.
        const std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(g())) * n;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

}  // namespace fruitcup
