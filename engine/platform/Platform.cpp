/*
 * Answers questions about the device, letting what the backend has set come first and falling back
 * to the operating-system layer. Reachability and languages follow that order, while opening an
 * address works only through the backend's opener. Identity and system description replace an
 * empty system answer with a fixed text, so callers get something printable. The data folder needs
 * the application name set beforehand.
 */
#include "engine/platform/Platform.h"

#include <cstdlib>
#include <string_view>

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

std::vector<std::string> Platform::PreferredLanguages() const {
    if (!languages.empty()) return languages;
    std::vector<std::string> out;
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string_view rest(list);
        while (!rest.empty()) {
            // For "de::en" this yields "de", skips the empty item and yields "en"; with no colon
            // left, the remainder is the last item.
            const std::size_t colon = rest.find(':');
            if (std::string_view item = rest.substr(0, colon); !item.empty()) out.emplace_back(item);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) out.emplace_back(v);
    return out;
}

std::string UserDataFolder() {
    const std::string& app = AppName();
    if (app.empty()) {
        LogError("no application name is set, so there is no per-user data folder");
        return {};
    }
    std::string root = system::UserDataRoot();
    if (root.empty()) return {};
    std::string folder = root + "/" + app;
    // Makes a single level; UserDataRoot has already made the parent.
    return system::MakeFolder(folder) ? folder : std::string();
}

}  // namespace engine
