// Collects the developer log's lines while it lives, and puts the sink before it back after, on
// every way out of a test (a failed ASSERT returns early; the destructor still runs).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace fruitcup::test {

struct LogLines {
    /// Which lines are kept; the rest are dropped, so nothing reaches standard error either way.
    enum class Keep { All, Only, AndAbove };

    std::vector<std::string> lines;
    std::vector<engine::LogLevel> levels;  // one a kept line

    LogLines() : LogLines(engine::LogLevel::Info, Keep::All) {}
    /// Keeps the lines of `level` only, or with Keep::AndAbove those of `level` and worse.
    explicit LogLines(engine::LogLevel level, Keep keep = Keep::Only) {
        previous_ = engine::SetLogSink([this, level, keep](engine::LogLevel l, std::string_view m) {
            if (keep == Keep::Only && l != level) return;
            if (keep == Keep::AndAbove && l < level) return;
            lines.emplace_back(m);
            levels.push_back(l);
        });
    }
    ~LogLines() { Stop(); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    /// Puts the sink before it back now (the lines kept so far stay); later calls do nothing.
    void Stop() {
        if (stopped_) return;
        stopped_ = true;
        engine::SetLogSink(std::move(previous_));
    }

    /// Whether a line holds `part`.
    [[nodiscard]] bool Has(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    /// Every kept line run together, for a failure message or a search across lines.
    [[nodiscard]] std::string Joined() const {
        std::string all;
        for (const auto& l : lines) all += l;
        return all;
    }

  private:
    engine::LogSink previous_;
    bool stopped_ = false;
};

}  // namespace fruitcup::test
