/*
 * Keeps one program-wide table of 32 layer names, filled with the built-in ones on first use; an
 * empty entry is an unnamed layer.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
// Layer 3 is the gap among the built-in numbers, so it can be registered.
bool BuiltIn(int layer) {
    return layer <= 5 && layer != 3;
}
}  // namespace

int NameToLayer(std::string_view name) {
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

std::string LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? Names()[layer] : std::string();
}

bool RegisterLayer(int layer, std::string_view name) {
    if (layer < 1 || layer > 31 || BuiltIn(layer) || name.empty()) return false;
    int existing = NameToLayer(name);
    // A name belongs to one layer: "UI" for layer 8 is refused because layer 5 has it.
    if (existing >= 0 && existing != layer) return false;
    Names()[layer] = std::string(name);
    return true;
}

}  // namespace engine
