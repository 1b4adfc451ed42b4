#include "game/audio/Toast.h"

#include <algorithm>
#include <cctype>

namespace fruitcup {
namespace {

engine::RingBuffer<ToastRequest>& Log() {
    static engine::RingBuffer<ToastRequest> log(Toast::kToastLog);
    return log;
}

}  // namespace

void Toast::Show(std::string_view message) {
    Show(message, 0);
}

void Toast::Show(std::string_view message, float duration) {
    // The view ignores blank text, so nothing is shown (or kept) for it.
    if (std::all_of(message.begin(), message.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }))
        return;
    Log().push_back({std::string(message), duration});
}

// Hands out the live log: a later Show, Take or Clear changes what the reference sees.
const engine::RingBuffer<ToastRequest>& Toast::Shown() {
    return Log();
}

std::vector<ToastRequest> Toast::Take() {
    return Log().drain();
}

void Toast::Clear() {
    Log().clear();
}

}  // namespace fruitcup
