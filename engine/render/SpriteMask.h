// A sprite mask: a convex shape in its object's frame that the sprites below it can be cut to.
//
// A sprite renderer whose maskInteraction is VisibleInsideMask is drawn only inside the shape of
// the nearest enabled SpriteMask on its own object or an ancestor (a cup's fill, cut to the inside
// of the cup while it rises from below). The shape follows the mask's object: its points are in
// that object's local units, placed by its world position, rotation and scale every frame. Other
// sprite renderers pay the mask no heed.
//
//   {"type": "SpriteMask", "points": [{"x": -0.3, "y": 0.34}, {"x": 0.3, "y": 0.34}, …]}
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class FieldKey;

class SpriteMask : public CloneableComponent<SpriteMask> {
    ENGINE_COMPONENT(SpriteMask)
  public:
    /// Most corners a shape may have.
    static constexpr std::size_t kMaxPoints = 16;

    /// Sets the shape: 3 to kMaxPoints finite points of a convex polygon with an area, in either
    /// turning sense (kept counter-clockwise). False, with the reason in `why` (if given), for
    /// anything else; the shape is then empty and the sprites it masks show nothing.
    bool SetPoints(const std::vector<Vec2>& points, std::string* why = nullptr);
    /// The shape's corners, counter-clockwise, in the object's local units; empty for no shape.
    [[nodiscard]] const std::vector<Vec2>& Points() const { return points_; }

    /// "points" (a list of {x, y}); a shape that SetPoints refuses is reported.
    template <class V>
    void Fields(V& v) {
        v("points", points_,
          ReadWith([this](auto& key, std::vector<Vec2>& points) { ReadPoints(key, points); }));
    }

  private:
    void ReadPoints(FieldKey& key, std::vector<Vec2>& points);
    std::vector<Vec2> points_;
};

}  // namespace engine
