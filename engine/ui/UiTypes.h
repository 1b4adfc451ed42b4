// Small value types of the UI toolkit: rectangles, the enumerations that templates name by text,
// and materials (how a graphic is drawn, the stencil test among it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/data/Record.h"

namespace engine {

/// An axis-aligned rectangle: its bottom-left corner and its size.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const UiRect&) const = default;
    [[nodiscard]] constexpr float XMax() const { return x + width; }
    [[nodiscard]] constexpr float YMax() const { return y + height; }
    [[nodiscard]] constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True when `p` lies inside or on the edge.
    [[nodiscard]] constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= XMax() && p.y >= y && p.y <= YMax();
    }
    /// The overlap of two rectangles (zero-sized when they do not meet).
    [[nodiscard]] static UiRect Intersect(const UiRect& a, const UiRect& b);
    JSON_RECORD(UiRect, x, y, width, height)
};

/// Where a text sits in its rectangle.
enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
/// Simple: the sprite stretched over the rectangle. Filled: only the part given by the fill.
enum class ImageType : std::uint8_t { Simple, Filled };
/// How a filled image shows its fill amount. Origins (fillOrigin):
///   Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
///   Radial90 (a quarter turn about a corner) 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
///   Radial180 (a half turn about an edge's middle) 0 bottom, 1 left, 2 top, 3 right;
///   Radial360 (a full turn about the centre, starting towards) 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };
/// Which font a text is drawn in: Sans (DejaVu Sans, every glyph the game shows) or Display (the
/// rounded display face for titles and numbers on art; glyphs it lacks come from Sans).
enum class FontFamily : std::uint8_t { Sans, Display };
/// The weight of a text's font.
enum class FontStyle : std::uint8_t { Regular, Bold };
/// Stencil comparisons, numbered as shaders number them (6 is "not equal").
enum class StencilCompare : std::uint8_t {
    Disabled = 0,
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8
};

/// The text names of an enumeration, for reading and writing it in data.
template <class E>
struct UiEnumNames;

template <>
struct UiEnumNames<TextAnchor> {
    static constexpr std::array<std::string_view, 9> kNames{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
};
template <>
struct UiEnumNames<ImageType> {
    static constexpr std::array<std::string_view, 2> kNames{"Simple", "Filled"};
};
template <>
struct UiEnumNames<FillMethod> {
    static constexpr std::array<std::string_view, 5> kNames{"Horizontal", "Vertical", "Radial90", "Radial180",
                                                            "Radial360"};
};

template <>
struct UiEnumNames<FontFamily> {
    static constexpr std::array<std::string_view, 2> kNames{"Sans", "Display"};
};
template <>
struct UiEnumNames<FontStyle> {
    static constexpr std::array<std::string_view, 2> kNames{"Regular", "Bold"};
};

namespace detail {
template <class E, class = void>
struct HasUiEnumNames : std::false_type {};
template <class E>
struct HasUiEnumNames<E, std::void_t<decltype(UiEnumNames<E>::kNames)>> : std::true_type {};
}  // namespace detail

/// UI enumerations in data: their names as text ("Radial360"); anything else is reported.
template <class E>
struct JsonField<E, std::enable_if_t<std::is_enum_v<E> && detail::HasUiEnumNames<E>::value>> {
    static void Write(Json& j, E v) {
        auto i = static_cast<std::size_t>(v);
        const auto& names = UiEnumNames<E>::kNames;
        j = i < names.size() ? std::string(names[i]) : std::string();
    }
    static bool Read(const Json& j, E& v, const std::string&, ReadResult&) {
        if (!j.is_string()) return false;
        const auto& names = UiEnumNames<E>::kNames;
        const std::string& text = j.get_ref<const std::string&>();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == text) {
                v = static_cast<E>(i);
                return true;
            }
        return false;
    }
};

/// How a graphic is drawn: a named shader and a few integer properties, among them the stencil
/// test ("_StencilComp", "_Stencil"). A value: copies are independent and allocate nothing.
class Material {
  public:
    static constexpr std::string_view kStencilComp = "_StencilComp";
    static constexpr std::string_view kStencilRef = "_Stencil";
    static constexpr std::string_view kColorMask = "_ColorMask";
    static constexpr std::size_t kMaxProperties = 8;
    static constexpr std::size_t kMaxNameLength = 23;

    /// Sets an integer property; false (nothing changed) for a name longer than kMaxNameLength
    /// or when kMaxProperties other properties are set already.
    bool SetInt(std::string_view property, int value);
    /// The property's value, or `fallback` when it is not set.
    [[nodiscard]] int GetInt(std::string_view property, int fallback = 0) const;
    [[nodiscard]] bool HasInt(std::string_view property) const;
    [[nodiscard]] std::size_t PropertyCount() const { return count_; }

  private:
    struct Property {
        std::array<char, kMaxNameLength + 1> name{};
        std::uint8_t length = 0;
        int value = 0;
        [[nodiscard]] std::string_view Name() const { return {name.data(), length}; }
    };
    std::array<Property, kMaxProperties> properties_{};
    std::uint8_t count_ = 0;
};

}  // namespace engine
