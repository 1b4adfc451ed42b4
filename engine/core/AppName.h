// The name of the application the engine runs. The app sets it once at start, before anything
// else runs; it names the developer log's lines, the per-user data folder and the environment
// variables the engine reads, so the engine itself names no application.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Sets the application's name: 1 to 64 ASCII letters, digits, '-' or '_', beginning with a
/// letter or digit (it becomes a folder name). Returns false and keeps the old name otherwise.
bool SetAppName(std::string_view name);

/// The name set by SetAppName; empty before it.
[[nodiscard]] const std::string& AppName();

/// Forgets the name, as before SetAppName (for tests).
void ClearAppName();

/// The environment variable `suffix` of this application: the name in capitals with '-' as '_',
/// then '_' and `suffix` ("tiles" and "FONT_DIR" give "TILES_FONT_DIR"). Empty when no name is
/// set, so nothing is read under another application's name.
[[nodiscard]] std::string AppEnvironmentVariable(std::string_view suffix);

}  // namespace engine
