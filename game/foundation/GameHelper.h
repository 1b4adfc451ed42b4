// Static helpers: the game clock, cached waits, delayed tasks, text building, duration text and
// the over-UI test.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"

namespace fruitcup {

/// One argument of CreateText: a number or a text.
class TextArg {
  public:
    TextArg(int v) : v_(static_cast<long long>(v)) {}
    TextArg(long v) : v_(static_cast<long long>(v)) {}
    TextArg(long long v) : v_(v) {}
    TextArg(unsigned v) : v_(static_cast<long long>(v)) {}
    TextArg(float v) : v_(v) {}
    TextArg(double v) : v_(v) {}
    TextArg(const char* v) : v_(std::string_view(v ? v : "")) {}
    TextArg(std::string_view v) : v_(v) {}
    TextArg(const std::string& v) : v_(std::string_view(v)) {}
    /// Appends the argument to `out` with the format `fmt` ("D2", "F1", "N0", or empty).
    void AppendTo(std::string& out, std::string_view fmt) const;

  private:
    std::variant<long long, double, float, std::string_view> v_;
};

class GameHelper {
  public:
    /// The game clock: local standard time in seconds since 1970 (UTC plus the standard-time
    /// offset, no daylight saving), with fractions.
    [[nodiscard]] static double Now();
    /// Now() truncated towards zero to a 32-bit int, as every stored time is.
    [[nodiscard]] static int NowSeconds();

    /// A scaled-time wait of `seconds`, made once per distinct duration and kept.
    [[nodiscard]] static const engine::WaitSeconds& GetWait(float seconds);
    /// A real-time wait of `seconds`, made once per distinct duration and kept.
    [[nodiscard]] static const engine::WaitRealtime& GetWaitRealtime(float seconds);

    /// A routine that waits `seconds` (real time when `unscaledTime`), then calls `task` if set.
    static engine::Routine DoTask(float seconds, bool unscaledTime, std::function<void()> task);

    /// The composite format `format` with "{0}", "{1:D2}" … filled from `args` ("{{" and "}}"
    /// stand for braces). A placeholder without an argument is left as written.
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
