// The platform layer's system calls on Linux and other POSIX systems.
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#if !defined(__linux__)
#include <ifaddrs.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/platform/SystemCalls.h"

namespace engine::system {
namespace {

// Route flags as the kernel writes them in its route tables (linux/route.h).
constexpr std::uint32_t kRouteUp = 0x0001;
constexpr std::uint32_t kRouteReject = 0x0200;
// The scope of an IPv6 address in /proc/net/if_inet6 (IPV6_ADDR_LOOPBACK).
constexpr std::uint32_t kScopeLoopback = 0x10;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The next field of a line of white-space separated fields; `rest` moves past it.
std::string_view NextField(std::string_view& rest) {
    std::size_t start = 0;
    while (start < rest.size() && IsSpace(rest[start])) ++start;
    std::size_t end = start;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    std::string_view field = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return field;
}

bool ParseHex(std::string_view text, std::uint32_t& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool AllZeros(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; });
}

// Calls `line` with each line of the file at `path` (without its line end) until it answers true.
// Reads through a buffer on the stack, so nothing is allocated; a line longer than the buffer is
// skipped. False when the file cannot be opened.
template <class F>
bool ForEachLine(const char* path, F&& line) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    std::size_t held = 0;
    bool skipping = false;  // inside a line that did not fit
    bool done = false;
    while (!done) {
        const ssize_t n = read(fd, buffer + held, sizeof buffer - held);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        held += static_cast<std::size_t>(n);
        std::size_t start = 0;
        for (std::size_t i = 0; i < held && !done; ++i) {
            if (buffer[i] != '\n') continue;
            if (!skipping) done = line(std::string_view(buffer + start, i - start));
            skipping = false;
            start = i + 1;
        }
        if (done) break;
        if (start == 0 && held == sizeof buffer) {
            skipping = true;  // no line end in a full buffer: drop what is there
            held = 0;
            continue;
        }
        std::memmove(buffer, buffer + start, held - start);
        held -= start;
    }
    if (!done && held > 0 && !skipping) line(std::string_view(buffer, held));
    close(fd);
    return true;
}

// Whether the interface `name` is up, running (it has a carrier) and not a loopback one. Without
// a socket to ask through, only the loopback's usual name is ruled out.
bool InterfaceWorks(std::string_view name, int socketFd) {
    if (name.empty() || name.size() >= IFNAMSIZ) return false;
    if (socketFd < 0) return name != "lo";
    ifreq request{};
    std::memcpy(request.ifr_name, name.data(), name.size());
    if (ioctl(socketFd, SIOCGIFFLAGS, &request) != 0) return false;
    const unsigned flags = static_cast<unsigned short>(request.ifr_flags);
    return (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
}

// Whether some interface that works has an IPv4 address outside 127.0.0.0/8.
bool WorkingInterfaceWithAddressV4(int socketFd) {
#if defined(__linux__)
    if (socketFd < 0) return false;
    ifreq requests[64];
    ifconf list{};
    list.ifc_len = sizeof requests;
    list.ifc_req = requests;
    if (ioctl(socketFd, SIOCGIFCONF, &list) != 0) return false;
    const int count = list.ifc_len / static_cast<int>(sizeof(ifreq));
    for (int i = 0; i < count; ++i) {
        const ifreq& entry = requests[i];
        if (entry.ifr_addr.sa_family != AF_INET) continue;
        sockaddr_in address{};
        std::memcpy(&address, &entry.ifr_addr, sizeof address);
        if ((ntohl(address.sin_addr.s_addr) >> 24) == 127) continue;
        const std::string_view name(entry.ifr_name, strnlen(entry.ifr_name, IFNAMSIZ));
        if (InterfaceWorks(name, socketFd)) return true;
    }
    return false;
#else
    // Elsewhere the list comes from getifaddrs (which allocates with malloc).
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return false;
    bool found = false;
    for (const ifaddrs* a = all; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_UP) == 0 || (a->ifa_flags & IFF_RUNNING) == 0 ||
            (a->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        found = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(all);
    (void)socketFd;
    return found;
#endif
}

}  // namespace

std::string_view DefaultRouteDeviceV4(std::string_view line) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
    std::string_view rest = line;
    std::string_view device = NextField(rest);
    std::uint32_t destination = 0, flags = 0, mask = 0, ignored = 0;
    if (!ParseHex(NextField(rest), destination) || !ParseHex(NextField(rest), ignored) ||
        !ParseHex(NextField(rest), flags))
        return {};
    for (int skip = 0; skip < 3; ++skip) NextField(rest);  // RefCnt, Use, Metric
    if (!ParseHex(NextField(rest), mask)) return {};
    const bool usable =
        destination == 0 && mask == 0 && (flags & kRouteUp) != 0 && (flags & kRouteReject) == 0;
    return usable ? device : std::string_view{};
}

std::string_view DefaultRouteDeviceV6(std::string_view line) {
    // destination prefix-length source prefix-length next-hop metric refcount use flags device
    std::string_view rest = line;
    std::string_view destination = NextField(rest);
    std::string_view prefix = NextField(rest);
    for (int skip = 0; skip < 6; ++skip) NextField(rest);
    std::uint32_t flags = 0;
    if (!ParseHex(NextField(rest), flags)) return {};
    std::string_view device = NextField(rest);
    const bool usable = destination.size() == 32 && AllZeros(destination) && AllZeros(prefix) &&
                        (flags & kRouteUp) != 0 && (flags & kRouteReject) == 0;
    return usable ? device : std::string_view{};
}

std::string_view AddressDeviceV6(std::string_view line) {
    // address interface-index prefix-length scope flags device
    std::string_view rest = line;
    std::string_view address = NextField(rest);
    const bool hex = std::all_of(address.begin(), address.end(),
                                 [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    std::uint32_t index = 0, prefix = 0, scope = 0, flags = 0;
    if (address.size() != 32 || !hex || !ParseHex(NextField(rest), index) ||
        !ParseHex(NextField(rest), prefix) || !ParseHex(NextField(rest), scope) ||
        !ParseHex(NextField(rest), flags))
        return {};
    std::string_view device = NextField(rest);
    const bool loopback =
        (scope & kScopeLoopback) != 0 || (AllZeros(address.substr(0, 31)) && address.back() == '1');
    return loopback ? std::string_view{} : device;
}

bool NetworkReachable() {
    const int socketFd = socket(AF_INET, SOCK_DGRAM, 0);  // only asked about interfaces
    bool found = false;
    auto works = [&](std::string_view device) {
        found = !device.empty() && InterfaceWorks(device, socketFd);
        return found;
    };
    ForEachLine("/proc/net/route", [&](std::string_view line) { return works(DefaultRouteDeviceV4(line)); });
    if (!found)
        ForEachLine("/proc/net/ipv6_route",
                    [&](std::string_view line) { return works(DefaultRouteDeviceV6(line)); });
    if (!found)
        ForEachLine("/proc/net/if_inet6",
                    [&](std::string_view line) { return works(AddressDeviceV6(line)); });
    if (!found) found = WorkingInterfaceWithAddressV4(socketFd);
    if (socketFd >= 0) close(socketFd);
    return found;
}

std::string MachineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        if (in && std::getline(in, id) && !id.empty()) return id;
    }
    return {};
}

std::string Description() {
    utsname u{};
    if (uname(&u) != 0) return {};
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

bool MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    // Something is there already: it serves only when it is a folder, not a file in the way.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string UserDataRoot() {
    std::string root;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        root = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        root = std::string(home) + "/.local/share";
        MakeFolder(std::string(home) + "/.local");
    } else {
        return {};
    }
    return MakeFolder(root) ? root : std::string();
}

}  // namespace engine::system
