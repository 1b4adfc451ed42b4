// The few operating-system calls the platform layer needs, one file per system: on Linux and
// other POSIX systems PosixSystemCalls.cpp. A port to another system replaces that one file;
// Platform.cpp, which builds on these, stays as it is.
#pragma once

#include <string>

namespace engine::system {

/// The machine's stable id, or empty when it has none.
[[nodiscard]] std::string MachineId();

/// The kernel's name, release and machine, like "Linux 6.1.0 x86_64"; empty when unknown.
[[nodiscard]] std::string Description();

/// The folder in which each application keeps a folder of its per-user files ($XDG_DATA_HOME
/// when it is an absolute path, else ~/.local/share), made when missing. Empty when there is none
/// or it cannot be made.
[[nodiscard]] std::string UserDataRoot();

/// Makes the folder `path`, open to its owner only, unless it is there. True when `path` is a
/// folder afterwards.
bool MakeFolder(const std::string& path);

}  // namespace engine::system
