#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/AppName.h"

namespace engine {
namespace {
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
}  // namespace

void Log(LogLevel level, std::string_view message) {
    if (auto& s = Sink()) {
        s(level, message);
        return;
    }
    const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    // "[tiles warning] text" under the app's name; "[warning] text" before it is set.
    const std::string& app = AppName();
    std::fprintf(stderr, "[%s%s%s] %.*s\n", app.c_str(), app.empty() ? "" : " ", tag,
                 static_cast<int>(message.size()), message.data());
}

LogSink SetLogSink(LogSink sink) {
    LogSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

}  // namespace engine
