// The preference store on the page's localStorage, under the same keys as on the desktop.
//
// A write the browser refuses (the storage is full, or switched off) fails and leaves the value
// stored before it as it was, and says so on the console; so does a value larger than
// kMaxValueBytes. A stored value is read as it is, byte for byte: stored text with a lone UTF-16
// half comes as that half's three WTF-8 bytes, and writing those bytes back stores the same text;
// bytes that no stored text gives (broken UTF-8) are refused. What the game makes of an unreadable
// value is the game's, as with the SQLite store.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/PrefStore.h"

namespace engine {

class WebPrefStore final : public PrefStore {
  public:
    /// The largest value written: localStorage holds a few megabytes per page in all.
    static constexpr std::size_t kMaxValueBytes = 1024 * 1024;

    /// `prefix` goes before every key (keeps apart games served from the same address).
    explicit WebPrefStore(std::string prefix = {}) : prefix_(std::move(prefix)) {}

    std::optional<std::string> GetString(std::string_view key) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool DeleteKey(std::string_view key) override;

    /// Whether the page's storage can be used at all.
    [[nodiscard]] static bool Available();

  private:
    std::string Key(std::string_view key) const;
    std::string prefix_;
};

}  // namespace engine
