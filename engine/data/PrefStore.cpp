/*
 * Implements the in-memory store on an ordered map whose transparent comparator lets find take a
 * string_view without building a string.
 */
#include "engine/data/PrefStore.h"

namespace engine {

// ---- memory ----

std::optional<std::string> MemoryPrefStore::GetString(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemoryPrefStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    return true;
}

// False means the key was absent and nothing changed.
bool MemoryPrefStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

}  // namespace engine
