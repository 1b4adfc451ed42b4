// Static helpers: the game clock, cached waits, delayed tasks, text building, duration text and
// the over-UI test.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"

namespace fruitcup {

/// The whole-number types CreateText writes as numbers. `bool` and `char` have forms of their
/// own; the wide character types have none. `signed char` and `unsigned char` (std::int8_t,
/// std::uint8_t) are numbers.
template <class T>
concept TextInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

/// One argument of CreateText: a whole number, a float, a double, a text, a bool ("True" or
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
    /// placeholder; empty for none). The formats are described at GameHelper::CreateText.
    void AppendTo(std::string& out, std::string_view fmt) const;

  private:
    struct Integer {
        unsigned long long magnitude;
        bool negative;
        unsigned char bytes;  // the size of the argument's type, for hexadecimal of a negative number
    };
    std::variant<Integer, double, float, std::string_view, bool, char> v_;
};

class GameHelper {
  public:
    /// The game clock: local standard time in seconds since 1970 (UTC plus the standard-time
    /// offset, no daylight saving), with fractions.
    [[nodiscard]] static double Now();
    /// Now() truncated towards zero to whole seconds, as every stored time is: 64 bits, so the
    /// clock goes on past 2038 (2^31 seconds) as before it.
    [[nodiscard]] static std::int64_t NowSeconds();
    /// `to` − `from` in seconds, held at the 64-bit limits instead of overflowing (a stored time
    /// may hold any number).
    [[nodiscard]] static std::int64_t SecondsBetween(std::int64_t from, std::int64_t to) noexcept;

    /// A scaled-time wait of `seconds`, made once per distinct duration and kept.
    [[nodiscard]] static const engine::WaitSeconds& GetWait(float seconds);
    /// A real-time wait of `seconds`, made once per distinct duration and kept.
    [[nodiscard]] static const engine::WaitRealtime& GetWaitRealtime(float seconds);

    /// A routine that waits `seconds` (real time when `unscaledTime`), then calls `task` if set.
    static engine::Routine DoTask(float seconds, bool unscaledTime, std::function<void()> task);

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
    static std::string CreateText(std::string_view format, std::initializer_list<TextArg> args);
    template <class... A>
    static std::string CreateText(std::string_view format, const A&... args) {
        return CreateText(format, {TextArg(args)...});
    }
    /// The texts of `args` one after another.
    static std::string Concat(std::initializer_list<TextArg> args);

    /// A duration as "1h 30m 30s": hours when ≥ 3600, then " Nm" and " Ns" for non-zero parts,
    /// each with a leading space. 0 gives the empty text.
    static std::string ConvertToDateTimeFormat(int totalSeconds);

    /// Whether a UI element lies under `screen` (pixels); true when there is no UI event system.
    [[nodiscard]] static bool IsPointerOverUI(engine::Vec2 screen);
    /// The same, leaving out hits on the engine layer named `ignoreLayer` (when not blank).
    [[nodiscard]] static bool IsPointerOverUI(engine::Vec2 screen, std::string_view ignoreLayer);
};

}  // namespace fruitcup
