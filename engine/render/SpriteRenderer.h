// Draws one sprite, found by name, with a tint, at its object's world placement.
//
// A renderer is drawn while it is enabled, its object is active in the hierarchy and nothing
// above it is waiting to be destroyed, and its sprite name is found in the SpriteLibrary; the
// RenderQueue collects exactly those (see RenderQueue.h for the drawing order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Record.h"

namespace engine {

class FieldKey;
struct Sprite;
class SpriteMask;

/// Whether a sprite is cut to a SpriteMask above it (SpriteMask.h): None (drawn whole) or
/// VisibleInsideMask (drawn only inside the mask's shape; with no mask above it, not at all).
enum class SpriteMaskInteraction : std::uint8_t { None, VisibleInsideMask };

/// Mask interactions in data: "None" or "VisibleInsideMask".
template <>
struct JsonField<SpriteMaskInteraction> {
    static void Write(Json& j, SpriteMaskInteraction v);
    static bool Read(const Json& j, SpriteMaskInteraction& v, const std::string& path, ReadResult& r);
};

class SpriteRenderer : public CloneableComponent<SpriteRenderer> {
    ENGINE_COMPONENT(SpriteRenderer)
  public:
    SpriteRenderer();
    ~SpriteRenderer() override;

    /// "sprite" (a name), "color", "flipX", "sortingOrder" and "maskInteraction". A copy gets a new creation
    /// order.
    template <class V>
    void Fields(V& v) {
        v("sprite", spriteName_, ReadWith([this](auto& key, std::string& name) { ReadSprite(key, name); }));
        v("color", color_);
        v("flipX", flipX_);
        v("sortingOrder", sortingOrder_);
        v("maskInteraction", maskInteraction_);
    }

    // The setters tell the scene of a real change (Scene::DrawVersion).
    /// Multiplies the sprite's colours; alpha 0 is fully transparent.
    [[nodiscard]] const Color& GetColor() const { return color_; }
    void SetColor(Color color);
    /// Mirrors the image left to right.
    [[nodiscard]] bool FlipX() const { return flipX_; }
    void SetFlipX(bool flip);
    /// Drawing rank: higher numbers are drawn later, over lower ones.
    [[nodiscard]] int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    /// Whether the sprite is cut to the nearest SpriteMask on its object or above it.
    [[nodiscard]] SpriteMaskInteraction MaskInteraction() const { return maskInteraction_; }
    void SetMaskInteraction(SpriteMaskInteraction interaction);

    /// Shows the sprite named `name`; returns false when the library has no such sprite (the
    /// name is kept, and the renderer draws nothing until a sprite of that name is added).
    bool SetSprite(std::string_view name);
    [[nodiscard]] const std::string& SpriteName() const { return spriteName_; }
    /// The sprite drawn, or none.
    [[nodiscard]] const Sprite* GetSprite() const;
    /// The drawn size in world units: sprite pixels / pixelsPerUnit × |lossy scale|; zero without a sprite.
    [[nodiscard]] Vec2 WorldSize() const;
    /// True while the renderer is drawn (see the file comment), sprite aside.
    [[nodiscard]] bool IsShown() const;
    /// Rank among all sprite renderers ever made in this process; a copy gets a new one.
    [[nodiscard]] std::uint64_t CreationOrder() const { return creationOrder_; }

    /// The mask the sprite is cut to: with VisibleInsideMask, the nearest enabled SpriteMask on
    /// its object or an ancestor; none otherwise or when there is no such mask.
    [[nodiscard]] const SpriteMask* Mask() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderQueue;
    static const std::vector<SpriteRenderer*>& Live();
    void Unlist();
    void ReadSprite(FieldKey& key, std::string& name);

    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
    // What the render queue reads every frame first; the name last.
    Color color_ = Color::White();
    bool flipX_ = false;
    int sortingOrder_ = 0;
    SpriteMaskInteraction maskInteraction_ = SpriteMaskInteraction::None;
    mutable const Sprite* sprite_ = nullptr;
    mutable std::uint64_t spriteGeneration_ = 0;  // library generation sprite_ was looked up in
    std::uint64_t creationOrder_;
    std::size_t liveIndex_ = kNotListed;
    std::string spriteName_;
};

}  // namespace engine
