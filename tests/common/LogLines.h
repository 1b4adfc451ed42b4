// Collects the developer log's lines while it lives, and puts the sink before it back after.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace fruitcup::test {

struct LogLines {
    std::vector<std::string> lines;
    engine::LogSink previous;
    LogLines() {
        previous =
            engine::SetLogSink([this](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogLines() { engine::SetLogSink(previous); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    /// Whether a line holds `part`.
    [[nodiscard]] bool Has(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace fruitcup::test
