// Makes the board's types known to the data: the physics layer "Fruit" and the component types
// that the main scene and the board's templates name.
#pragma once

namespace fruitcup {

/// The engine layer of every fruit's collider.
inline constexpr int FRUIT_LAYER = 8;
inline constexpr const char* FRUIT_LAYER_NAME = "Fruit";

/// Registers the layer "Fruit" and the components of the board, of the engine parts the board's
/// data uses (physics, render, particles and the pool, the UI event system). Call it before any board
/// template or the main scene is loaded; calling it again changes nothing.
void RegisterBoardTypes();

}  // namespace fruitcup
