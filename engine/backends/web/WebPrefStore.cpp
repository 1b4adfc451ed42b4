#include "engine/backends/web/WebPrefStore.h"

#include <cstdlib>

#include "engine/core/Log.h"

// The page's side (web_device.js).
extern "C" {
// A copy of the stored value made with malloc (the caller frees it), or none; *state is 1 when
// found, 0 when missing, -1 when the storage could not be read.
char* engine_web_storage_get(const char* key, int* length, int* state);
// 1 written, 0 refused by the browser, -1 bytes that no stored text gives back (broken UTF-8).
int engine_web_storage_set(const char* key, const char* value, int length);
int engine_web_storage_remove(const char* key);
int engine_web_storage_available();
}

namespace engine {

std::string WebPrefStore::Key(std::string_view key) const {
    std::string full = prefix_;
    full.append(key);
    return full;
}

bool WebPrefStore::Available() {
    return engine_web_storage_available() != 0;
}

std::optional<std::string> WebPrefStore::GetString(std::string_view key) {
    int length = 0, state = 0;
    char* value = engine_web_storage_get(Key(key).c_str(), &length, &state);
    if (!value) {
        // A missing key gives none silently; only a negative state, a storage that could not be
        // read, is logged.
        if (state < 0) LogError("preference read failed: the page's storage cannot be read");
        return std::nullopt;
    }
    // Built from the length rather than up to a terminator, so zero bytes inside the value
    // survive.
    std::string out(value, static_cast<std::size_t>(length));
    std::free(value);
    return out;
}

bool WebPrefStore::SetString(std::string_view key, std::string_view value) {
    if (value.size() > kMaxValueBytes) {
        LogError("preference write refused: " + std::string(key) + " would take " +
                 std::to_string(value.size()) + " bytes, more than " + std::to_string(kMaxValueBytes) +
                 "; the stored value stays");
        return false;
    }
    const int written =
        engine_web_storage_set(Key(key).c_str(), value.data(), static_cast<int>(value.size()));
    if (written < 0) {
        LogError("preference write refused: " + std::string(key) +
                 " is not text the page's storage can give back as it is (broken UTF-8); the stored value "
                 "stays");
        return false;
    }
    if (written == 0) {
        LogError("preference write failed: the page's storage refused " + std::string(key) +
                 " (full or switched off); the stored value stays");
        return false;
    }
    return true;
}

bool WebPrefStore::DeleteKey(std::string_view key) {
    return engine_web_storage_remove(Key(key).c_str()) != 0;
}

}  // namespace engine
