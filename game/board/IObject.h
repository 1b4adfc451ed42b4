// What a slot on the board can hold: fruits (in queue slots) and orders (at order points).
#pragma once

namespace fruitcup {

/// Marker of the pieces an ObjectPoint can hold. Every IObject is also a scene component, which
/// is how a slot keeps a handle to it that reads as none once the piece is gone.
class IObject {
  public:
    virtual ~IObject() = default;

  protected:
    IObject() = default;
    IObject(const IObject&) = default;
    IObject& operator=(const IObject&) = default;
};

}  // namespace fruitcup
