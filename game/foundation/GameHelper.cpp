#include "game/foundation/GameHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/ui/UiRaycast.h"

namespace fruitcup {
namespace {

std::string& Builder() {
    static std::string builder;
    return builder;
}

void AppendInt(std::string& out, long long v, int minDigits, bool groups) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v < 0 ? -v : v);
    std::string digits(buf, res.ptr);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    if (groups)
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(static_cast<std::size_t>(i), 1, ',');
    if (v < 0) out += '-';
    out += digits;
}

void AppendFixed(std::string& out, double v, int decimals, bool groups) {
    double scale = std::pow(10.0, decimals);
    double rounded = std::round(std::fabs(v) * scale);
    auto whole = static_cast<long long>(rounded / scale);
    auto frac = static_cast<long long>(rounded - static_cast<double>(whole) * scale);
    if (v < 0 && rounded != 0) out += '-';
    AppendInt(out, whole, 1, groups);
    if (decimals > 0) {
        out += '.';
        AppendInt(out, frac, decimals, false);
    }
}

int FormatDigits(std::string_view fmt, int fallback) {
    if (fmt.size() < 2) return fallback;
    int n = 0;
    auto r = std::from_chars(fmt.data() + 1, fmt.data() + fmt.size(), n);
    return r.ec == std::errc() ? std::clamp(n, 0, 20) : fallback;
}

}  // namespace

void TextArg::AppendTo(std::string& out, std::string_view fmt) const {
    char kind = fmt.empty() ? 0 : static_cast<char>(fmt[0] & ~0x20);  // upper case
    if (auto* s = std::get_if<std::string_view>(&v_)) {
        out += *s;
        return;
    }
    if (auto* i = std::get_if<long long>(&v_)) {
        switch (kind) {
            case 'D':
                AppendInt(out, *i, FormatDigits(fmt, 1), false);
                return;
            case 'N':
                AppendFixed(out, static_cast<double>(*i), FormatDigits(fmt, 2), true);
                return;
            case 'F':
                AppendFixed(out, static_cast<double>(*i), FormatDigits(fmt, 2), false);
                return;
            default:
                AppendInt(out, *i, 1, false);
                return;
        }
    }
    if (auto* f = std::get_if<float>(&v_); f && kind != 'N' && kind != 'F' && kind != 'D') {
        char buf[32];  // a float's own shortest text: 0.1f reads "0.1"
        auto res = std::to_chars(buf, buf + sizeof buf, *f);
        out.append(buf, res.ptr);
        return;
    }
    double d =
        std::holds_alternative<float>(v_) ? static_cast<double>(std::get<float>(v_)) : std::get<double>(v_);
    switch (kind) {
        case 'N':
            AppendFixed(out, d, FormatDigits(fmt, 2), true);
            return;
        case 'F':
            AppendFixed(out, d, FormatDigits(fmt, 2), false);
            return;
        case 'D':
            AppendInt(out, static_cast<long long>(d), FormatDigits(fmt, 1), false);
            return;
        default: {
            char buf[64];
            auto res = std::to_chars(buf, buf + sizeof buf, d);
            out.append(buf, res.ptr);
        }
    }
}

double GameHelper::Now() {
    auto& e = engine::Engine::Current();
    double t = e.Clock().UtcSeconds();
    double r1 = e.time.realtimeSinceStartup;
    double off = e.Clock().StandardOffsetSeconds();
    double r2 = e.time.realtimeSinceStartup;
    return r2 + (t - (r1 - off));
}

int GameHelper::NowSeconds() {
    double n = Now();
    if (n >= 2147483647.0) return 2147483647;
    if (n <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(n);  // truncates towards zero
}

const engine::WaitSeconds& GameHelper::GetWait(float seconds) {
    static std::unordered_map<float, engine::WaitSeconds> waits;
    auto it = waits.find(seconds);
    if (it == waits.end()) it = waits.emplace(seconds, engine::WaitSeconds{seconds}).first;
    return it->second;
}

const engine::WaitRealtime& GameHelper::GetWaitRealtime(float seconds) {
    static std::unordered_map<float, engine::WaitRealtime> waits;
    auto it = waits.find(seconds);
    if (it == waits.end()) it = waits.emplace(seconds, engine::WaitRealtime{seconds}).first;
    return it->second;
}

engine::Routine GameHelper::DoTask(float seconds, bool unscaledTime, std::function<void()> task) {
    if (unscaledTime) {
        co_await GetWaitRealtime(seconds);
    } else {
        co_await GetWait(seconds);
    }
    if (task) task();
}

std::string GameHelper::CreateText(std::string_view format, std::initializer_list<TextArg> args) {
    std::string& b = Builder();
    b.clear();
    const TextArg* argv = args.begin();
    const std::size_t argc = args.size();
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            b += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            b += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            std::size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = format.substr(i + 1, close - i - 1);
                std::string_view fmt;
                if (auto colon = inner.find(':'); colon != std::string_view::npos) {
                    fmt = inner.substr(colon + 1);
                    inner = inner.substr(0, colon);
                }
                std::size_t index = 0;
                auto r = std::from_chars(inner.data(), inner.data() + inner.size(), index);
                if (r.ec == std::errc() && r.ptr == inner.data() + inner.size() && index < argc) {
                    argv[index].AppendTo(b, fmt);
                    i = close;
                    continue;
                }
            }
        }
        b += c;
    }
    return b;
}

std::string GameHelper::Concat(std::initializer_list<TextArg> args) {
    std::string& b = Builder();
    b.clear();
    for (const auto& a : args) a.AppendTo(b, {});
    return b;
}

std::string GameHelper::ConvertToDateTimeFormat(int totalSeconds) {
    std::string& b = Builder();
    b.clear();
    if (totalSeconds >= 3600) {
        AppendInt(b, totalSeconds / 3600, 1, false);
        b += 'h';
    }
    if (totalSeconds % 3600 >= 60) {
        b += ' ';
        AppendInt(b, (totalSeconds % 3600) / 60, 1, false);
        b += 'm';
    }
    if (totalSeconds % 60 > 0) {
        b += ' ';
        AppendInt(b, totalSeconds % 60, 1, false);
        b += 's';
    }
    return b;
}

bool GameHelper::IsPointerOverUI(engine::Vec2 screen) {
    return IsPointerOverUI(screen, {});
}

bool GameHelper::IsPointerOverUI(engine::Vec2 screen, std::string_view ignoreLayer) {
    engine::UiRaycaster* events = engine::UiRaycaster::Current();
    if (!events) return true;  // no UI event system: treat the point as over the UI
    static std::vector<engine::Object*> hits;
    hits.clear();
    events->RaycastAll(screen, hits);
    bool blank = std::all_of(ignoreLayer.begin(), ignoreLayer.end(),
                             [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    if (!blank && !hits.empty()) {
        int layer = engine::NameToLayer(ignoreLayer);
        std::erase_if(hits, [layer](engine::Object* o) { return o->Layer() == layer; });
    }
    return !hits.empty();
}

}  // namespace fruitcup
