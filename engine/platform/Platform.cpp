/*
 * Puts checks and fallbacks around the per-system calls, replacing empty answers with placeholder
 * text and letting installed callbacks decide how addresses open and whether a network is
 * reachable.
 */
#include "engine/platform/Platform.h"

#include "engine/core/AppName.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemCalls.h"

namespace engine {

std::string Platform::DeviceId() const {
    std::string id = system::MachineId();
    return id.empty() ? "unknown-device" : id;
}

std::string Platform::OperatingSystem() const {
    std::string description = system::Description();
    return description.empty() ? "unknown" : description;
}

bool Platform::OpenUrl(const std::string& url) const {
    // Searching back from position 0 matches only a prefix, so an address further inside the text
    // does not count.
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) {
        LogWarning("refused to open a non-web address");
        return false;
    }
    return urlOpener ? urlOpener(url) : false;
}

bool Platform::InternetReachable() const {
    return reachability ? reachability() : system::NetworkReachable();
}

std::string UserDataFolder() {
    const std::string& app = AppName();
    // An empty name must stop here, or the path built below would be the shared root itself.
    if (app.empty()) {
        LogError("no application name is set, so there is no per-user data folder");
        return {};
    }
    std::string root = system::UserDataRoot();
    if (root.empty()) return {};
    std::string folder = root + "/" + app;
    return system::MakeFolder(folder) ? folder : std::string();
}

}  // namespace engine
