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
    /// Whether the graphic can be hit by ray casts (see the file comment); not drawn.
    bool raycastTarget = true;

    /// The designer's colour; the setter tells the scene of a real change (Scene::DrawVersion),
    /// as every setter of the graphics below does.
    [[nodiscard]] const Color& GetColor() const { return color_; }
    void SetColor(Color color);

    /// "color" and "raycastTarget"; the graphics' own fields come after these. A copy keeps the
    /// canvas colour set in code, but no running fade.
    template <class V>
    void Fields(V& v) {
        v("color", color_);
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
    Color color_ = Color::White();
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
    [[nodiscard]] UiDrawKind Kind() const override { return UiDrawKind::Image; }
    [[nodiscard]] ImageType Type() const { return type_; }
    void SetType(ImageType type);
    [[nodiscard]] FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    /// Which edge or corner a fill starts from (UiTypes.h lists them per method).
    [[nodiscard]] int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    /// Radial fills turn clockwise (else counter-clockwise).
    [[nodiscard]] bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise);
    /// Draw the sprite at its own aspect ratio, as large as fits in the rectangle, centred.
    [[nodiscard]] bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve);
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
        v("imageType", type_);
        v("fillMethod", fillMethod_);
        v("fillAmount", fillAmount_,
          ReadWith([this](auto& key, float& amount) { ReadFillAmount(key, amount); }));
        v("fillOrigin", fillOrigin_, Require([](int o) { return o >= 0 && o <= 3; }, "should be 0 to 3"));
        v("fillClockwise", fillClockwise_);
        v("preserveAspect", preserveAspect_);
    }

  private:
    void ReadSprite(FieldKey& key, std::string& name);
    void ReadFillAmount(FieldKey& key, float& amount);

    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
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
    [[nodiscard]] UiDrawKind Kind() const override { return UiDrawKind::RawImage; }
    [[nodiscard]] const std::string& Texture() const { return texture_; }
    void SetTexture(std::string_view texture);
    [[nodiscard]] const UiRect& UvRect() const { return uvRect_; }
    void SetUvRect(UiRect rect);

    /// After the Graphic fields.
    template <class V>
    void Fields(V& v) {
        v("texture", texture_);
        v("uvRect", uvRect_);
    }

  private:
    std::string texture_;
    UiRect uvRect_{0, 0, 1, 1};
};

/// A text label laid out in its rectangle.
class Text : public CloneableComponent<Text, Graphic> {
    ENGINE_COMPONENT(Text)
  public:
    Text() { SetColor({0.196f, 0.196f, 0.196f, 1}); }
    [[nodiscard]] UiDrawKind Kind() const override { return UiDrawKind::Text; }

    // The setters of the text and its size mark the canvas above for a new layout as well.
    [[nodiscard]] const std::string& GetText() const { return text_; }
    /// Copies `text` into the label's own string (no allocation once it is long enough).
    void SetText(std::string_view text);
    /// Makes room for a text of `size` characters ahead of time (a label set every frame).
    void ReserveText(std::size_t size) { text_.reserve(size); }
    /// The key of this label's words in the language tables (TextTable.h); empty when code or
    /// the template alone sets the text. A keyed label takes its words when it wakes and again at
    /// each change of language.
    std::string textKey;
    /// Font name, from the designer data ("" for the default font); a name with "Bold" in it
    /// is drawn bold whatever fontStyle says.
    [[nodiscard]] const std::string& Font() const { return font_; }
    void SetFont(std::string_view font);
    /// Size in canvas units (the backend gets it in pixels).
    [[nodiscard]] int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    [[nodiscard]] TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment);
    /// Break lines at the rectangle's width (else lines run on).
    [[nodiscard]] bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap);
    [[nodiscard]] float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    /// The font's family and weight (UiTypes.h).
    [[nodiscard]] FontFamily GetFontFamily() const { return fontFamily_; }
    void SetFontFamily(FontFamily family);
    [[nodiscard]] FontStyle GetFontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    /// Width of a rim drawn around every glyph, in canvas units like fontSize; 0 for none.
    [[nodiscard]] float OutlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(float width);
    /// The rim's colour (times the canvas colour and the canvas groups' alpha, as the text's).
    [[nodiscard]] const Color& OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(Color color);
    void Awake() override { Relabel(); }
    /// Takes the words of `textKey` in the language shown (nothing without a key).
    void Relabel();

    /// After the Graphic fields.
    template <class V>
    void Fields(V& v) {
        v("text", text_);
        v("textKey", textKey);
        v("font", font_);
        v("fontSize", fontSize_);
        v("alignment", alignment_);
        v("wrap", wrap_);
        v("lineSpacing", lineSpacing_);
        v("fontFamily", fontFamily_);
        v("fontStyle", fontStyle_);
        v("outlineWidth", outlineWidth_, Require([](float w) { return w >= 0; }, "should be 0 or more"));
        v("outlineColor", outlineColor_);
    }

  private:
    std::string text_;
    std::string font_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    float lineSpacing_ = 1;
    FontFamily fontFamily_ = FontFamily::Sans;
    FontStyle fontStyle_ = FontStyle::Regular;
    float outlineWidth_ = 0;
    Color outlineColor_ = {0, 0, 0, 1};
};

/// Limits what is drawn below its object to the shape of the object's graphic (file comment).
class Mask : public CloneableComponent<Mask> {
    ENGINE_COMPONENT(Mask)
  public:
    /// Whether the mask's own graphic is also drawn in colour (else it only shapes the mask); the
    /// setter tells the scene of a real change.
    [[nodiscard]] bool ShowMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool show);

    template <class V>
    void Fields(V& v) {
        v("showMaskGraphic", showMaskGraphic_);
    }

  private:
    bool showMaskGraphic_ = true;
};

/// Clips what is drawn below its object to its rectangle (its bounding box on screen).
class RectMask2D : public CloneableComponent<RectMask2D> {
    ENGINE_COMPONENT(RectMask2D)
};

}  // namespace engine
