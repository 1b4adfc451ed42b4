// Desktop services that need no window: opening web addresses with the system's opener, and
// turning SIGINT / SIGTERM into a quit request that the frame loop handles.
#pragma once

#include <functional>
#include <string>

namespace engine {

/// Starts `program` (looked up on PATH) with `url` as its one argument, by fork and exec with
/// no shell in between, and does not wait for it to finish. False, with a log line, when the
/// program cannot be started.
bool LaunchUrlOpener(const std::string& program, const std::string& url);

/// An opener for Platform::urlOpener that hands the address to `program` ("xdg-open" on Linux).
[[nodiscard]] std::function<bool(const std::string&)> MakeUrlOpener(std::string program = "xdg-open");

/// Installs handlers for SIGINT and SIGTERM that only record the signal; the previous handlers
/// come back with RestoreQuitSignals.
void InstallQuitSignals();
void RestoreQuitSignals();
/// The signal that asked the app to quit since the handlers were installed, or 0.
[[nodiscard]] int QuitSignal();
/// Forgets a recorded signal (for tests).
void ClearQuitSignal();

}  // namespace engine
