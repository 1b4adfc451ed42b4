// The browser build has no SQLite: its preferences live in the page's storage (WebPrefStore.h).
// A SQLite store asked for all the same opens nothing and says why; it never claims to have
// stored anything.
#include "engine/data/PrefStore.h"

namespace engine {

SqlitePrefStore::SqlitePrefStore(std::string path) : path_(std::move(path)) {
    error_ =
        "a preference file needs SQLite, which the browser build has not (it keeps preferences in the "
        "page's storage)";
}

SqlitePrefStore::~SqlitePrefStore() = default;

std::string SqlitePrefStore::DefaultPath() {
    return {};
}

std::optional<std::string> SqlitePrefStore::GetString(std::string_view) {
    return std::nullopt;
}

bool SqlitePrefStore::SetString(std::string_view, std::string_view) {
    return false;
}

bool SqlitePrefStore::DeleteKey(std::string_view) {
    return false;
}

}  // namespace engine
