// Where the programs find the designer data when no --data is given: beside their install
// prefix (bin/../share/fruitcup) when installed, else the source tree's data/ they were built
// from (a run from a build folder).
#pragma once

#include <string>

namespace fruitcup {

/// The folder, relative to an installed program's own folder, that holds its designer data.
inline constexpr const char* kInstalledDataFolder = "../share/fruitcup";

/// The designer data folder for the program at `executable` (empty: this process's own file):
/// `executable`'s folder joined with kInstalledDataFolder when that holds the game's
/// configuration, else `sourceData` when that does, else the installed place for a program in
/// a bin/ folder (so that an error names where the data should be) and `sourceData` otherwise.
[[nodiscard]] std::string FindDataFolder(const std::string& sourceData, const std::string& executable = {});

}  // namespace fruitcup
