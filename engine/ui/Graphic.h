// Graphics: what the UI draws (images, raw images, texts) and the masks that clip them.
//
// A graphic is drawn while its component is enabled, its object is active and its canvas is drawn
// (Canvas.h). Its colour on screen is color × its canvas colour (what CrossFadeColor and
// CrossFadeAlpha change; selectables tint through it) × the alpha of the canvas groups above it.
// It takes ray casts when raycastTarget is set, it is drawn, its drawing canvas has a
// GraphicRaycaster, every canvas group above it blocks ray casts, the point lies in its
// rectangle (turned and scaled as drawn) and the point passes its masks as its pixels would.
//
// Masks. A Mask on an object whose graphic is drawn limits the graphics below it to the mask
// graphic's shape: the stencil model is that each pixel counts the masks covering it, a graphic
// under `n` masks has the material properties "_Stencil" n and "_StencilComp" Equal (3), and is
// drawn where the count equals n. A graphic whose material says NotEqual (6) instead is drawn
// where the count differs: outside the innermost mask's shape. Masks do not reach across a
// drawing canvas (a nested canvas with overrideSorting starts afresh). A RectMask2D clips
// everything below it to its rectangle, without a stencil.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class FieldKey;
class RectTransform;
struct Sprite;

/// What kind of thing a graphic asks the backend to draw.
enum class UiDrawKind : std::uint8_t { Image, RawImage, Text };

class Graphic : public FieldedComponent<Graphic> {
  public:
    /// The designer's colour.
    Color color = Color::White();
    /// Whether the graphic can be hit by ray casts (see the file comment).
    bool raycastTarget = true;

    /// "color" and "raycastTarget"; the graphics' own fields come after these. A copy keeps the
    /// canvas colour set in code, but no running fade.
    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
        v("canvasColor", canvasColor_, SetInCode);
    }

    [[nodiscard]] virtual UiDrawKind Kind() const = 0;
    /// The colour that cross-fades change, multiplied into the drawn colour (white at first).
    [[nodiscard]] Color CanvasColor() const { return canvasColor_; }
    /// Sets the canvas colour's alpha at once, stopping a running fade.
    void SetCanvasAlpha(float alpha);
    /// Fades the canvas colour to `target` over `duration` seconds (of unscaled time when
    /// `ignoreTimeScale`); only the alpha with useRGB false, only the colour with useAlpha false.
    /// A duration of 0 or less sets it at once. A new fade replaces a running one.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true);
    /// Fades only the canvas colour's alpha.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    [[nodiscard]] bool IsFading() const { return fading_; }

    /// The rectangle of the graphic's object, or none.
    [[nodiscard]] RectTransform* GetRectTransform() const;
    /// The number of masks above this graphic within its drawing canvas (a mask on the graphic's
    /// own object not counted).
    [[nodiscard]] int MaskDepth() const;
    /// True when the graphic's own object carries an enabled Mask: the graphic is a mask's shape.
    [[nodiscard]] bool IsMaskShape() const;
    /// The material the graphic is drawn with now: "UI/Default" with, under masks, the stencil
    /// test of the file comment. Derived graphics may change the material here; the toolkit asks
    /// every time it draws.
    [[nodiscard]] virtual Material GetMaterialForRendering() const;

  protected:
    /// Advances a running cross-fade.
    void Update() override;

  private:
    Color canvasColor_ = Color::White();
    Color fadeFrom_{}, fadeTo_{};
    float fadeDuration_ = 0, fadeElapsed_ = 0;
    bool fadeUnscaled_ = false;
    bool fading_ = false;
};

/// A sprite, found by name in the SpriteLibrary; without a sprite, a plain rectangle of its colour.
class Image : public CloneableComponent<Image, Graphic> {
    ENGINE_COMPONENT(Image)
  public:
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// Which edge or corner a fill starts from (UiTypes.h lists them per method).
    int fillOrigin = 0;
    /// Radial fills turn clockwise (else counter-clockwise).
    bool fillClockwise = true;
    /// Draw the sprite at its own aspect ratio, as large as fits in the rectangle, centred.
    bool preserveAspect = false;

    [[nodiscard]] UiDrawKind Kind() const override { return UiDrawKind::Image; }
    /// Shows the sprite named `name` ("" for none); false when the library has no such sprite
    /// (the name is kept, and found once the sprite is added).
    bool SetSprite(std::string_view name);
    [[nodiscard]] const std::string& SpriteName() const { return spriteName_; }
    /// The sprite drawn, or none.
    [[nodiscard]] const Sprite* GetSprite() const;
    /// Share of a filled image that shows, 0..1.
    [[nodiscard]] float FillAmount() const { return fillAmount_; }
    /// Sets the fill amount, clamped to 0..1 (NaN reads as 0).
    void SetFillAmount(float amount);

    /// After the Graphic fields: "sprite" (a name), "imageType" ("type" names the component
    /// itself), "fillMethod", "fillAmount" (clamped to 0..1), "fillOrigin" (0 to 3),
    /// "fillClockwise", "preserveAspect".
    template <class V>
    void Fields(V& v) {
        v("sprite", spriteName_, ReadWith([this](auto& key, std::string& name) { ReadSprite(key, name); }));
        v("imageType", type);
        v("fillMethod", fillMethod);
        v("fillAmount", fillAmount_,
          ReadWith([this](auto& key, float& amount) { ReadFillAmount(key, amount); }));
        v("fillOrigin", fillOrigin, Require([](int o) { return o >= 0 && o <= 3; }, "should be 0 to 3"));
        v("fillClockwise", fillClockwise);
        v("preserveAspect", preserveAspect);
    }

  private:
    void ReadSprite(FieldKey& key, std::string& name);
    void ReadFillAmount(FieldKey& key, float& amount);

    std::string spriteName_;
    mutable const Sprite* sprite_ = nullptr;
    mutable std::uint64_t spriteGeneration_ = 0;
    float fillAmount_ = 1;
};

/// A texture (by sprite name) drawn with a UV rectangle: x, y, width, height in texture units,
/// where 0..1 is the whole texture once and values beyond repeat it.
class RawImage : public CloneableComponent<RawImage, Graphic> {
    ENGINE_COMPONENT(RawImage)
  public:
    std::string texture;
    UiRect uvRect{0, 0, 1, 1};

    [[nodiscard]] UiDrawKind Kind() const override { return UiDrawKind::RawImage; }

    /// After the Graphic fields.
    template <class V>
    void Fields(V& v) {
        v("texture", texture);
        v("uvRect", uvRect);
    }
};

/// A text label laid out in its rectangle.
class Text : public CloneableComponent<Text, Graphic> {
    ENGINE_COMPONENT(Text)
  public:
    std::string text;
    /// The key of this label's words in the language tables (TextTable.h); empty when code or
    /// the template alone sets `text`. A keyed label takes its words when it wakes and again at
    /// each change of language.
    std::string textKey;
    /// Font name, from the designer data ("" for the default font); a name with "Bold" in it
    /// is drawn bold whatever fontStyle says.
    std::string font;
    /// Size in canvas units (the backend gets it in pixels).
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Break lines at the rectangle's width (else lines run on).
    bool wrap = true;
    float lineSpacing = 1;
    /// The font's family and weight (UiTypes.h).
    FontFamily fontFamily = FontFamily::Sans;
    FontStyle fontStyle = FontStyle::Regular;
    /// Width of a rim drawn around every glyph, in canvas units like fontSize; 0 for none.
    float outlineWidth = 0;
    /// The rim's colour (times the canvas colour and the canvas groups' alpha, as the text's).
    Color outlineColor = {0, 0, 0, 1};

    Text() { color = {0.196f, 0.196f, 0.196f, 1}; }
    [[nodiscard]] UiDrawKind Kind() const override { return UiDrawKind::Text; }
    void Awake() override { Relabel(); }
    /// Takes the words of `textKey` in the language shown (nothing without a key).
    void Relabel();

    /// After the Graphic fields.
    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("textKey", textKey);
        v("font", font);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("wrap", wrap);
        v("lineSpacing", lineSpacing);
        v("fontFamily", fontFamily);
        v("fontStyle", fontStyle);
        v("outlineWidth", outlineWidth, Require([](float w) { return w >= 0; }, "should be 0 or more"));
        v("outlineColor", outlineColor);
    }
};

/// Limits what is drawn below its object to the shape of the object's graphic (file comment).
class Mask : public CloneableComponent<Mask> {
    ENGINE_COMPONENT(Mask)
  public:
    /// Whether the mask's own graphic is also drawn in colour (else it only shapes the mask).
    bool showMaskGraphic = true;

    template <class V>
    void Fields(V& v) {
        v("showMaskGraphic", showMaskGraphic);
    }
};

/// Clips what is drawn below its object to its rectangle (its bounding box on screen).
class RectMask2D : public CloneableComponent<RectMask2D> {
    ENGINE_COMPONENT(RectMask2D)
};

}  // namespace engine
