// What a slot on the board can hold: fruits (in queue slots) and orders (at order points).
#pragma once

namespace fruitcup {

/// Marker of the pieces an ObjectPoint can hold. Every SlotPiece is also a scene component, which
/// is how a slot keeps a handle to it that reads as none once the piece is gone.
class SlotPiece {
  public:
    virtual ~SlotPiece() = default;

  protected:
    SlotPiece() = default;
    SlotPiece(const SlotPiece&) = default;
    SlotPiece& operator=(const SlotPiece&) = default;
};

}  // namespace fruitcup
