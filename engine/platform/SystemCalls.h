// The few operating-system calls the platform layer needs, one file per system: on Linux and
// other POSIX systems PosixSystemCalls.cpp. A port to another system replaces that one file;
// Platform.cpp, which builds on these, stays as it is.
#pragma once

#include <string>
#include <string_view>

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

/// Whether the system reports a way to a network: a default route through an interface that is
/// up, or an interface that is up with an address other than a loopback one. Only asks the
/// system; nothing is sent over the network. Allocates nothing, so it may be asked every few
/// seconds from a frame.
[[nodiscard]] bool NetworkReachable();

// The kernel's network tables as Linux shows them under /proc/net, read one line at a time by
// NetworkReachable. Each answers the interface a line names when the line counts towards a way
// to a network, else an empty view (also for headers and lines that cannot be read).

/// A line of /proc/net/route: a default route (destination and mask 0) that is up and not a
/// reject route.
[[nodiscard]] std::string_view DefaultRouteDeviceV4(std::string_view line);
/// A line of /proc/net/ipv6_route: a default route (::/0) that is up and not a reject route.
[[nodiscard]] std::string_view DefaultRouteDeviceV6(std::string_view line);
/// A line of /proc/net/if_inet6: an address that is not the loopback address nor of loopback
/// scope.
[[nodiscard]] std::string_view AddressDeviceV6(std::string_view line);

}  // namespace engine::system
