// Named engine layers (0 … 31): "Default" 0, "UI" 5, and the ones the game's data registers.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The layer number of `name`, or -1 when no layer has that name.
[[nodiscard]] int NameToLayer(std::string_view name);
/// The name of layer `layer`, or empty.
[[nodiscard]] std::string LayerToName(int layer);
/// Names layer `layer` (1 … 31; the built-in ones may not be renamed). Returns false when refused.
bool RegisterLayer(int layer, std::string_view name);

inline constexpr int kDefaultLayer = 0;
inline constexpr int kUILayer = 5;

}  // namespace engine
