/*
 * Holds the state of one drawn sprite and answers what drawing it needs: whether it shows, which
 * sprite, how large and under which mask. Enabling puts the renderer in a shared live list;
 * disabling or destruction takes it out. The setters report a drawn change only when a value
 * really differs. The sprite is looked up by name on demand, and the pointer is kept until the
 * library's generation moves on.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>
#include <vector>

#include "engine/core/LiveSet.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMask.h"

namespace engine {
namespace {

std::uint64_t g_nextCreationOrder = 1;

// Live renderers, unordered (removal swaps the last one in); the render queue sorts.
std::vector<SpriteRenderer*>& LiveList() {
    return LiveSet<SpriteRenderer>::Items();
}

}  // namespace

SpriteRenderer::SpriteRenderer() : creationOrder_(g_nextCreationOrder++) {}

SpriteRenderer::~SpriteRenderer() {
    Unlist();
}

const std::vector<SpriteRenderer*>& SpriteRenderer::Live() {
    return LiveList();
}

void SpriteRenderer::OnEnable() {
    LiveSet<SpriteRenderer>::Add(this, &SpriteRenderer::liveIndex_);
}

void SpriteRenderer::OnDisable() {
    Unlist();
}

void SpriteRenderer::Unlist() {
    LiveSet<SpriteRenderer>::Remove(this, &SpriteRenderer::liveIndex_);
}

bool SpriteRenderer::SetSprite(std::string_view name) {
    if (spriteName_ != name) {
        spriteName_.assign(name);
        // Without this reset GetSprite would keep returning the old name's sprite while the
        // library stays unchanged.
        spriteGeneration_ = 0;
        NoteDrawnChange();
    }
    return GetSprite() != nullptr;
}

const Sprite* SpriteRenderer::GetSprite() const {
    std::uint64_t generation = SpriteLibrary::Generation();
    // A miss is kept as well: an unknown name stays null, without another search, until the
    // generation changes.
    if (spriteGeneration_ != generation) {
        sprite_ = spriteName_.empty() ? nullptr : SpriteLibrary::Find(spriteName_);
        spriteGeneration_ = generation;
    }
    return sprite_;
}

Vec2 SpriteRenderer::WorldSize() const {
    const Sprite* s = GetSprite();
    if (!s) return {};
    Vec3 scale = GetTransform().LossyScale();
    // A sprite 200 pixels wide at 100 pixels per unit with an x scale of -1.5 measures 200 / 100 ×
    // 1.5 = 3 units.
    return {s->width / s->pixelsPerUnit * std::fabs(scale.x),
            s->height / s->pixelsPerUnit * std::fabs(scale.y)};
}

bool SpriteRenderer::IsShown() const {
    if (liveIndex_ == kNotListed || IsDestroyed()) return false;
    // The walk starts at the renderer's own object, so its pending destruction hides the sprite
    // too.
    for (const Object* o = &Owner(); o; o = o->Parent())
        if (o->IsDestroyed()) return false;
    return true;
}

void SpriteRenderer::ReadSprite(FieldKey& key, std::string& name) {
    // Reading into a copy leaves spriteName_ as it was, so SetSprite can tell whether the name
    // changed.
    std::string read = name;
    key.Read(read);
    SetSprite(read);  // the library may be filled later; the name is what the template sets
}

void SpriteRenderer::SetColor(Color color) {
    if (AssignChanged(color_, color)) NoteDrawnChange();
}

void SpriteRenderer::SetFlipX(bool flip) {
    if (AssignChanged(flipX_, flip)) NoteDrawnChange();
}

void SpriteRenderer::SetSortingOrder(int order) {
    if (AssignChanged(sortingOrder_, order)) NoteDrawnChange();
}

void SpriteRenderer::SetMaskInteraction(SpriteMaskInteraction interaction) {
    if (AssignChanged(maskInteraction_, interaction)) NoteDrawnChange();
}

const SpriteMask* SpriteRenderer::Mask() const {
    if (maskInteraction_ != SpriteMaskInteraction::VisibleInsideMask) return nullptr;
    // A disabled mask is passed over, so the search can still end at an enabled one further up.
    for (const Object* o = &Owner(); o; o = o->Parent())
        if (const SpriteMask* m = o->GetComponent<SpriteMask>(); m && m->Enabled()) return m;
    return nullptr;
}

void JsonField<SpriteMaskInteraction>::Write(Json& j, SpriteMaskInteraction v) {
    j = v == SpriteMaskInteraction::VisibleInsideMask ? "VisibleInsideMask" : "None";
}

bool JsonField<SpriteMaskInteraction>::Read(const Json& j, SpriteMaskInteraction& v, const std::string&,
                                            ReadResult&) {
    if (!j.is_string()) return false;
    const std::string& text = j.get_ref<const std::string&>();
    if (text == "None") {
        v = SpriteMaskInteraction::None;
    } else if (text == "VisibleInsideMask") {
        v = SpriteMaskInteraction::VisibleInsideMask;
    } else {
        // Any other text, different letter case included, is refused and v keeps its value.
        return false;
    }
    return true;
}

}  // namespace engine
