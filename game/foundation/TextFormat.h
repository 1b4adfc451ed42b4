// Text built from values the same way on every device: composite formats such as
// "{0:N0} coins" (docs/text-formats.md), plain runs of values and durations.
#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace fruitcup {

/// The whole-number types FormatText writes as numbers. `bool` and `char` have forms of their
/// own; the wide character types have none. `signed char` and `unsigned char` (std::int8_t,
/// std::uint8_t) are numbers.
template <class T>
concept TextInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

/// One argument of FormatText: a whole number, a float, a double, a text, a bool ("True" or
/// "False") or a char (the character itself). Every constructor takes its type exactly, so an
/// argument of any other type (an enumeration, a pointer, a long double, a wide character) does
/// not compile instead of being written as some number.
class TextArg {
  public:
    template <TextInteger T>
    TextArg(T v)
        : v_(std::in_place_type<Integer>,
             Integer{v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v),
                     v < 0, static_cast<unsigned char>(sizeof(T))}) {}
    template <std::same_as<float> T>
    TextArg(T v) : v_(std::in_place_type<float>, v) {}
    template <std::same_as<double> T>
    TextArg(T v) : v_(std::in_place_type<double>, v) {}
    template <std::same_as<bool> T>
    TextArg(T v) : v_(std::in_place_type<bool>, v) {}
    template <std::same_as<char> T>
    TextArg(T v) : v_(std::in_place_type<char>, v) {}
    TextArg(const char* v) : v_(std::in_place_type<std::string_view>, v ? v : "") {}
    TextArg(std::string_view v) : v_(std::in_place_type<std::string_view>, v) {}
    TextArg(const std::string& v) : v_(std::in_place_type<std::string_view>, v) {}

    /// Appends the argument to `out` with the format `fmt` (what follows the colon of a
    /// placeholder; empty for none). The formats are described at FormatText.
    void AppendTo(std::string& out, std::string_view fmt) const;

  private:
    struct Integer {
        unsigned long long magnitude;
        bool negative;
        unsigned char bytes;  // the size of the argument's type, for hexadecimal of a negative number
    };
    std::variant<Integer, double, float, std::string_view, bool, char> v_;
};

/// The composite format `format` with its placeholders filled from `args`. A placeholder is
/// "{index[,alignment][:format]}": `alignment` pads the item with spaces to that width, on the
/// left when positive and on the right when negative; "{{" and "}}" stand for braces. Numbers
/// are written the same on every device ("." before decimals, "," between groups), rounded
/// half away from zero; docs/text-formats.md has every case. The formats:
///   D[n] digits, at least n;  X[n]/x[n] hexadecimal, at least n digits;  F[n] fixed, n
///   decimals (2);  N[n] the same with "," groups;  E[n]/e[n] "1.234500E+004", n decimals (6);
///   P[n] percent "50.00 %";  G[n]/g[n] n significant digits, shortest when n is absent;
///   R the shortest text that reads back;  anything else with a 0 or # in it is a pattern
///   such as "00", "0.0#", "#,##0", "0.0%", "0.00E+00", "+0;-0;zero", with quoted literals.
/// A float or double without a format is written the shortest way that reads back, in
/// exponent form ("1E+15", "1E-05") only when its decimal exponent is below -4, or 15 or more
/// and at least its count of significant digits. Texts, bools and chars ignore the format; a
/// format that is none of the above writes a number as without one. A placeholder that is
/// malformed, whose alignment is over 1000, or without an argument is left as written.
std::string FormatText(std::string_view format, std::initializer_list<TextArg> args);
/// The texts of `args` one after another.
std::string ConcatText(std::initializer_list<TextArg> args);
/// A duration as "1h 30m 30s": hours when ≥ 3600, then " Nm" and " Ns" for non-zero parts,
/// each with a leading space. 0 gives the empty text.
std::string DurationText(int totalSeconds);

}  // namespace fruitcup
