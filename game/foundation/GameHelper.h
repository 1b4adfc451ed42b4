// Static helpers: the game clock, cached waits, delayed tasks and the over-UI test; the text
// builders (CreateText, Concat, duration text) are TextFormat.h's, reached from here too.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "game/foundation/TextFormat.h"

namespace fruitcup {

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

    /// The composite format `format` with its placeholders filled from `args`: FormatText
    /// (TextFormat.h) has every format.
    static std::string CreateText(std::string_view format, std::initializer_list<TextArg> args) {
        return FormatText(format, args);
    }
    template <class... A>
    static std::string CreateText(std::string_view format, const A&... args) {
        return FormatText(format, {TextArg(args)...});
    }
    /// The texts of `args` one after another (ConcatText).
    static std::string Concat(std::initializer_list<TextArg> args) { return ConcatText(args); }
    /// A duration as "1h 30m 30s" (DurationText).
    static std::string ConvertToDateTimeFormat(int totalSeconds) { return DurationText(totalSeconds); }

    /// Whether a UI element lies under `screen` (pixels); true when there is no UI event system.
    [[nodiscard]] static bool IsPointerOverUI(engine::Vec2 screen);
    /// The same, leaving out hits on the engine layer named `ignoreLayer` (when not blank).
    [[nodiscard]] static bool IsPointerOverUI(engine::Vec2 screen, std::string_view ignoreLayer);
};

}  // namespace fruitcup
