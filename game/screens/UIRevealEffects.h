// Two small effects drawn inside the UI, where the board's particle effects cannot go (those are
// drawn under every canvas): a glow that turns and breathes behind a prize, and a burst of
// pieces that fly out of a point, fall and fade.
//
//   {"type": "UISpinGlow", "degreesPerSecond": -30, "pulse": 0.06, "pulsePeriod": 1.6}
//   {"type": "UIBurst", "piece": {"ref": "…/Piece"}, "count": 18, "lifetime": 1.1,
//    "speed": {"x": 420, "y": 760}, "gravity": 900, "spin": 360, "endScale": 0.4, "seed": 7,
//    "colors": [{"r": 1, "g": 0.8, "b": 0.2}, …]}
//
// Both run on scaled game time. A burst starts over each time its object is shown: its pieces
// are copies of `piece` made the first time, so later bursts make nothing.
#pragma once

#include "game/ui/Screen.h"

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace fruitcup {

class UISpinGlow final : public Widget<UISpinGlow> {
    ENGINE_COMPONENT(UISpinGlow)
  public:
    /// Turning speed, counter-clockwise (negative: clockwise).
    float degreesPerSecond = -30;
    /// Share by which the size swells and shrinks, and the seconds of one breath.
    float pulse = 0.06f;
    float pulsePeriod = 1.6f;

    SCREEN_FIELDS(degreesPerSecond, pulse, pulsePeriod)
    template <class V>
    void ExtraFields(V& v) {
        v.Check("pulsePeriod", pulsePeriod > 0, "should be above 0 seconds");
    }

    /// Seconds since the glow was last shown.
    [[nodiscard]] float Elapsed() const { return elapsed_; }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    float elapsed_ = 0;
};

class UIBurst final : public Widget<UIBurst> {
    ENGINE_COMPONENT(UIBurst)
  public:
    /// The piece copied `count` times (kept hidden itself).
    engine::Ref<engine::Image> piece;
    int count = 18;
    /// Seconds a piece lives.
    float lifetime = 1.1f;
    /// Starting speed, canvas units per second, between x and y.
    engine::Vec2 speed{420, 760};
    /// Downward pull, canvas units per second squared.
    float gravity = 900;
    /// Greatest turning speed of a piece, degrees per second either way.
    float spin = 360;
    /// Size at the end of its life as a share of the start.
    float endScale = 0.4f;
    /// The same seed gives the same burst.
    std::uint32_t seed = 7;
    /// Tints the pieces take in turn (none: the piece's own colour).
    std::vector<engine::Color> colors;

    SCREEN_FIELDS(piece, count, lifetime, speed, gravity, spin, endScale, seed, colors)
    template <class V>
    void ExtraFields(V& v) {
        v.Check("count", count >= 0 && count <= 256, "should be from 0 to 256");
        v.Check("lifetime", lifetime > 0, "should be above 0 seconds");
    }

    /// Pieces still flying.
    [[nodiscard]] int Alive() const;
    /// Starts the burst again from the centre.
    void Play();

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    struct Flight {
        engine::Ref<engine::Image> image;
        engine::Vec2 velocity{};
        float spin = 0;
        float age = 0;
    };
    float Random01();

    std::vector<Flight> flights_;
    std::uint32_t random_ = 1;
};

}  // namespace fruitcup
