#include "game/audio/Toast.h"

#include <algorithm>
#include <cctype>

namespace fruitcup {
namespace {

std::vector<ToastRequest>& Log() {
    static std::vector<ToastRequest> log;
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
    auto& log = Log();
    if (log.size() >= kToastLog) log.erase(log.begin());
    log.push_back({std::string(message), duration});
}

const std::vector<ToastRequest>& Toast::Shown() {
    return Log();
}

std::vector<ToastRequest> Toast::Take() {
    std::vector<ToastRequest> out;
    out.swap(Log());
    return out;
}

void Toast::Clear() {
    Log().clear();
}

}  // namespace fruitcup
