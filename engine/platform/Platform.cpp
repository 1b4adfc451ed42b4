#include "engine/platform/Platform.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"

namespace engine {

std::string Platform::DeviceId() const {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        if (in && std::getline(in, id) && !id.empty()) return id;
    }
    return "unknown-device";
}

std::string Platform::OperatingSystem() const {
    utsname u{};
    if (uname(&u) != 0) return "unknown";
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

bool Platform::OpenUrl(const std::string& url) const {
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) {
        LogWarning("refused to open a non-web address");
        return false;
    }
    return urlOpener ? urlOpener(url) : false;
}

namespace {
bool MakeDir(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
    return false;
}
}  // namespace

std::string UserDataFolder() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
        MakeDir(std::string(home) + "/.local");
    } else {
        return {};
    }
    if (!MakeDir(base)) return {};
    std::string dir = base + "/fruitcup";
    if (!MakeDir(dir)) return {};
    return dir;
}

}  // namespace engine
