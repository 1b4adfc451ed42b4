/*
 * Chooses the designer data folder by probing the installed place and then the source tree for
 * config/GameConfig.json, and still returns a path when neither holds it.
 */
#include "app/common/DataFolder.h"

#include <filesystem>
#include <system_error>

namespace fruitcup {
namespace fs = std::filesystem;

namespace {

bool HoldsData(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "config" / "GameConfig.json", ec);
}

}  // namespace

std::string FindDataFolder(const std::string& sourceData, const std::string& executable) {
    std::error_code ec;
    fs::path self = executable.empty() ? fs::read_symlink("/proc/self/exe", ec) : fs::path(executable);
    if (ec) self.clear();
    if (!self.empty()) {
        // For /opt/bin/game this gives /opt/share/fruitcup; the ".." is folded as text, without
        // asking the disk.
        const fs::path installed =
            (fs::absolute(self, ec).parent_path() / kInstalledDataFolder).lexically_normal();
        if (HoldsData(installed)) return installed.string();
        if (!sourceData.empty() && HoldsData(sourceData)) return sourceData;
        if (self.parent_path().filename() == "bin") return installed.string();
    }
    return sourceData;
}

}  // namespace fruitcup
