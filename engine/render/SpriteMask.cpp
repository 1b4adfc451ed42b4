#include "engine/render/SpriteMask.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Template.h"

namespace engine {
namespace {

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Why `points` is no convex shape with an area, or empty when it is one.
std::string Fault(const std::vector<Vec2>& points) {
    if (points.size() < 3 || points.size() > SpriteMask::kMaxPoints)
        return "needs 3 to " + std::to_string(SpriteMask::kMaxPoints) + " points, has " +
               std::to_string(points.size());
    for (const Vec2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "has a point that is not a finite number";
    // Every corner turns the same way, and the turns add up to one full turn (a star, whose
    // corners also all turn one way, goes round twice).
    const std::size_t n = points.size();
    float area = 0, turned = 0;
    int left = 0, right = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
        area += Cross(a, b);
        Vec2 in = b - a, out = c - b;
        if (in.Length() == 0) return "has two equal points in a row";
        float turn = Cross(in, out);
        if (turn > 0) ++left;
        if (turn < 0) ++right;
        turned += std::atan2(turn, in.x * out.x + in.y * out.y);
    }
    if (left > 0 && right > 0) return "is not convex";
    if (!(std::fabs(area) > 1e-12f)) return "has no area";
    if (std::fabs(std::fabs(turned) - 6.2831853f) > 0.01f) return "is not convex (it crosses itself)";
    return {};
}

}  // namespace

bool SpriteMask::SetPoints(const std::vector<Vec2>& points, std::string* why) {
    std::string fault = Fault(points);
    if (!fault.empty()) {
        if (!points_.empty()) NoteDrawnChange();
        points_.clear();
        if (why) *why = std::move(fault);
        return false;
    }
    std::vector<Vec2> shape = points;
    float area = 0;
    for (std::size_t i = 0; i < shape.size(); ++i) area += Cross(shape[i], shape[(i + 1) % shape.size()]);
    if (area < 0) std::reverse(shape.begin(), shape.end());
    if (AssignChanged(points_, std::move(shape))) NoteDrawnChange();
    return true;
}

void SpriteMask::ReadPoints(FieldKey& key, std::vector<Vec2>& points) {
    std::vector<Vec2> read = points;
    key.Read(read);
    std::string why;
    if (!SetPoints(read, &why)) key.Report(why);
}

}  // namespace engine
