// Toasts: short messages for the player in a strip over everything, independent of the screens.
//
// Toast is the static front. Each message is shown by the one toast view (ToastBehaviour), made
// on first use in the current scene from the designer's template "ToastBehaviour"; without an
// engine, or when the template cannot be made, nothing is shown and a log line says why. Toast
// also keeps what it was asked to show (in order, the most recent kToastLog) for tests and the
// headless driver to read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/RingBuffer.h"

namespace fruitcup {

class ToastBehaviour;

/// One message asked for.
struct ToastRequest {
    std::string message;
    float duration = 0;  ///< seconds of real time it stays up; 0 or less = the default second
    std::string icon;    ///< the sprite shown left of the text; empty for none
};

class Toast {
  public:
    /// How many requests are kept; older ones are dropped first.
    static constexpr std::size_t kToastLog = 256;
    /// The resource path of the toast view's template.
    static constexpr const char* kResource = "ToastBehaviour";

    /// Shows `message` for the default time, without an icon; a blank message shows nothing.
    static void Show(std::string_view message);
    /// Shows `message` for the default time with the sprite named `icon` left of it.
    static void Show(std::string_view message, std::string_view icon);
    /// Shows `message` for `duration` seconds of real time (0 or less: the default), no icon.
    static void Show(std::string_view message, float duration);
    /// Shows `message` for `duration` seconds with the sprite named `icon` ("" for none).
    static void Show(std::string_view message, float duration, std::string_view icon);

    /// The toast view of the current scene: made from the template kResource on first use, and
    /// again after it was destroyed. None without a current engine, or when the template is
    /// missing or holds no ToastBehaviour (logged).
    static ToastBehaviour* Behaviour();
    /// The toast view of the current scene if one was made and is still there; never makes one.
    [[nodiscard]] static ToastBehaviour* Existing();

    /// Every message shown since the last Take or Clear, oldest first.
    [[nodiscard]] static const engine::RingBuffer<ToastRequest>& Shown();
    /// Returns the messages shown and forgets them.
    static std::vector<ToastRequest> Take();
    /// Forgets the messages shown.
    static void Clear();
};

}  // namespace fruitcup
