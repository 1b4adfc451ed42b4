// Toasts: short messages for the player in a strip over everything, independent of the screens.
//
// Until the toast view comes with the screens, Toast keeps what it was asked to show (in order,
// the most recent kToastLog) for tests and the headless driver to read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/RingBuffer.h"

namespace fruitcup {

/// One message asked for.
struct ToastRequest {
    std::string message;
    float duration = 0;  ///< seconds of real time it stays up; 0 or less = the default second
};

class Toast {
  public:
    /// How many requests are kept; older ones are dropped first.
    static constexpr std::size_t kToastLog = 256;

    /// Shows `message` for the default time; a blank message shows nothing.
    static void Show(std::string_view message);
    /// Shows `message` for `duration` seconds of real time (0 or less: the default); a blank
    /// message shows nothing.
    static void Show(std::string_view message, float duration);

    /// Every message shown since the last Take or Clear, oldest first.
    [[nodiscard]] static const engine::RingBuffer<ToastRequest>& Shown();
    /// Returns the messages shown and forgets them.
    static std::vector<ToastRequest> Take();
    /// Forgets the messages shown.
    static void Clear();
};

}  // namespace fruitcup
