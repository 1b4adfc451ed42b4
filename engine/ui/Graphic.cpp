/*
 * Holds the state of what the UI draws and works out how masks apply to it. Setters compare first
 * and report only real changes, as a drawing change or, where a text's layout may be affected, a
 * layout change. Cross-fades run on a separate canvas colour that Update advances frame by frame.
 * Mask depth is not stored: it is found by walking up the parents each time a material is asked
 * for.
 */
#include "engine/ui/Graphic.h"

#include <cmath>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/data/Template.h"
#include "engine/render/Sprite.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextTable.h"

namespace engine {
namespace {

// True when the graphic on `o` makes a mask there (an enabled Mask with a live graphic).
bool HasMaskShape(const Object& o) {
    // A Mask alone is not enough: without a RectTransform and an enabled graphic on the same
    // object it adds no depth for the graphics below.
    const Mask* m = o.GetComponent<Mask>();
    if (!m || !m->Enabled() || !o.GetComponent<RectTransform>()) return false;
    for (std::size_t i = 0; i < o.ComponentCount(); ++i)
        if (auto* g = ComponentCast<const Graphic>(o.ComponentAt(i)); g && g->Enabled()) return true;
    return false;
}

// A drawing canvas starts afresh: masks do not reach into it from above.
bool StartsDrawingCanvas(const Object& o) {
    const Canvas* c = o.GetComponent<Canvas>();
    return c && (c->OverrideSorting() || c->IsRootCanvas());
}

Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace

// ---- Graphic ----

void Graphic::SetColor(Color color) {
    if (AssignChanged(color_, color)) NoteDrawnChange();
}

void Graphic::SetCanvasAlpha(float alpha) {
    fading_ = false;
    if (AssignChanged(canvasColor_.a, alpha)) NoteDrawnChange();
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useRGB && !useAlpha) return;
    // The goal starts as the current canvas colour, so channels left out fade from a value to
    // itself. An alpha fade that replaces a running colour fade therefore freezes red, green and
    // blue where they had got to.
    Color to = canvasColor_;
    if (useRGB) {
        to.r = target.r;
        to.g = target.g;
        to.b = target.b;
    }
    if (useAlpha) to.a = target.a;
    // Written as a negation so that NaN is taken here too; past this point the duration is
    // positive and Update can divide by it.
    if (!(duration > 0)) {
        fading_ = false;
        if (AssignChanged(canvasColor_, to)) NoteDrawnChange();
        return;
    }
    fadeFrom_ = canvasColor_;
    fadeTo_ = to;
    fadeDuration_ = duration;
    fadeElapsed_ = 0;
    fadeUnscaled_ = ignoreTimeScale;
    fading_ = true;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor({1, 1, 1, alpha}, duration, ignoreTimeScale, true, false);
}

void Graphic::Update() {
    if (!fading_) return;
    const Time& time = GetScene().GetTime();
    fadeElapsed_ += fadeUnscaled_ ? time.unscaledDeltaTime : time.deltaTime;
    // With a duration of 0.5 and 0.2 elapsed, t is 0.4, so an alpha going from 1 to 0 stands at
    // 0.6. Pinning t to 1 keeps a long frame from running past the target.
    float t = fadeElapsed_ >= fadeDuration_ ? 1.0f : fadeElapsed_ / fadeDuration_;
    if (AssignChanged(canvasColor_, Mix(fadeFrom_, fadeTo_, t))) NoteDrawnChange();
    if (t >= 1) fading_ = false;
}

RectTransform* Graphic::GetRectTransform() const {
    return Owner().GetComponent<RectTransform>();
}

int Graphic::MaskDepth() const {
    int depth = 0;
    if (StartsDrawingCanvas(Owner())) return 0;
    for (const Object* o = Owner().Parent(); o; o = o->Parent()) {
        // Tested before the break, so a mask on the canvas object that ends the walk still counts,
        // while masks above that canvas do not.
        if (HasMaskShape(*o)) ++depth;
        if (StartsDrawingCanvas(*o)) break;
    }
    return depth;
}

bool Graphic::IsMaskShape() const {
    return HasMaskShape(Owner());
}

Material Graphic::GetMaterialForRendering() const {
    Material m;
    int depth = MaskDepth();
    // Under two masks the material gets reference 2 with Equal. A mask's own graphic is tested
    // against the masks above it only, since its own mask is not in the depth.
    if (depth > 0) {
        m.SetInt(Material::kStencilRef, depth);
        m.SetInt(Material::kStencilComp, static_cast<int>(StencilCompare::Equal));
    }
    if (IsMaskShape())
        if (const Mask* mask = Owner().GetComponent<Mask>(); mask && !mask->ShowMaskGraphic())
            m.SetInt(Material::kColorMask, 0);
    return m;
}

// ---- Image ----

bool Image::SetSprite(std::string_view name) {
    if (spriteName_ != name) NoteDrawnChange();
    spriteName_.assign(name);
    // Dropping the cached pointer keeps the old sprite from being served under the new name.
    sprite_ = nullptr;
    spriteGeneration_ = 0;
    return name.empty() || GetSprite() != nullptr;
}

const Sprite* Image::GetSprite() const {
    if (spriteName_.empty()) return nullptr;
    std::uint64_t gen = SpriteLibrary::Generation();
    // A failed lookup is cached as well; it is tried again only when the library's generation
    // changes or the name is set.
    if (spriteGeneration_ != gen) {
        sprite_ = SpriteLibrary::Find(spriteName_);
        spriteGeneration_ = gen;
    }
    return sprite_;
}

void Image::SetFillAmount(float amount) {
    if (AssignChanged(fillAmount_, std::isnan(amount) ? 0.0f : Clamp01(amount))) NoteDrawnChange();
}

void Image::SetType(ImageType type) {
    if (AssignChanged(type_, type)) NoteDrawnChange();
}

void Image::SetFillMethod(FillMethod method) {
    if (AssignChanged(fillMethod_, method)) NoteDrawnChange();
}

void Image::SetFillOrigin(int origin) {
    if (AssignChanged(fillOrigin_, origin)) NoteDrawnChange();
}

void Image::SetFillClockwise(bool clockwise) {
    if (AssignChanged(fillClockwise_, clockwise)) NoteDrawnChange();
}

void Image::SetPreserveAspect(bool preserve) {
    if (AssignChanged(preserveAspect_, preserve)) NoteDrawnChange();
}

// ---- Mask ----

void Mask::SetShowMaskGraphic(bool show) {
    if (AssignChanged(showMaskGraphic_, show)) NoteDrawnChange();
}

// ---- RawImage ----

namespace {
// Stores `value` in `field` when it differs, in the string's own room; says whether it did.
bool AssignText(std::string& field, std::string_view value) {
    if (field == value) return false;
    field.assign(value);
    return true;
}
}  // namespace

void RawImage::SetTexture(std::string_view texture) {
    if (AssignText(texture_, texture)) NoteDrawnChange();
}

void RawImage::SetUvRect(UiRect rect) {
    if (AssignChanged(uvRect_, rect)) NoteDrawnChange();
}

// ---- Text ----

void Text::SetText(std::string_view text) {
    if (AssignText(text_, text)) NoteLayoutChange();
}

void Text::SetFont(std::string_view font) {
    if (AssignText(font_, font)) NoteLayoutChange();
}

void Text::SetFontSize(int size) {
    if (AssignChanged(fontSize_, size)) NoteLayoutChange();
}

// Alignment is reported as a drawing change only, as are the outline setters; the other text
// setters ask for a new layout.
void Text::SetAlignment(TextAnchor alignment) {
    if (AssignChanged(alignment_, alignment)) NoteDrawnChange();
}

void Text::SetWrap(bool wrap) {
    if (AssignChanged(wrap_, wrap)) NoteLayoutChange();
}

void Text::SetLineSpacing(float spacing) {
    if (AssignChanged(lineSpacing_, spacing)) NoteLayoutChange();
}

void Text::SetFontFamily(FontFamily family) {
    if (AssignChanged(fontFamily_, family)) NoteLayoutChange();
}

void Text::SetFontStyle(FontStyle style) {
    if (AssignChanged(fontStyle_, style)) NoteLayoutChange();
}

void Text::SetOutlineWidth(float width) {
    if (AssignChanged(outlineWidth_, width)) NoteDrawnChange();
}

void Text::SetOutlineColor(Color color) {
    if (AssignChanged(outlineColor_, color)) NoteDrawnChange();
}

void Image::ReadSprite(FieldKey& key, std::string& name) {
    // The value is read into a copy because `name` is the sprite name member itself; reading
    // straight into it would make SetSprite see no difference and report no change.
    std::string read = name;
    key.Read(read);
    SetSprite(read);  // the library may be filled later; the name is what the template sets
}

void Image::ReadFillAmount(FieldKey& key, float& amount) {
    float read = amount;
    key.Read(read);
    SetFillAmount(read);
}

// ---- Text ----

void Text::Relabel() {
    // Words that come out the same cost no new layout, as SetText compares first.
    if (!textKey.empty()) SetText(Tr(textKey));
}

}  // namespace engine
