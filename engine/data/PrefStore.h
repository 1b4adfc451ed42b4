// The preference store: text values by key.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefStore {
  public:
    virtual ~PrefStore() = default;
    /// The text stored under `key`, or none.
    [[nodiscard]] virtual std::optional<std::string> GetString(std::string_view key) = 0;
    /// Stores `value` under `key` in one transaction; false when the write failed (the old value stays).
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool DeleteKey(std::string_view key) = 0;
    [[nodiscard]] bool HasKey(std::string_view key) { return GetString(key).has_value(); }
};

/// Keeps everything in memory; for tests and the default driver.
class MemoryPrefStore final : public PrefStore {
  public:
    std::optional<std::string> GetString(std::string_view key) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool DeleteKey(std::string_view key) override;

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

/// Keeps the values in an SQLite database file (mode 0600). Each write is one transaction, so a
/// crash leaves either the old or the new value.
///
/// One process at a time: the store takes an advisory lock on "<file>.lock" beside it for as long
/// as it is open, and a second store on the same file (in this process or another) fails with
/// InUse() set, touching nothing.
///
/// Checked when it opens: a file that is not a database, or whose integrity check fails, is moved
/// aside (to "<file>.unreadable-<n>", never deleted) and a fresh one is made; the values that can
/// still be read from the damaged file are copied into the fresh one (Salvaged() names them),
/// and a log line says what happened either way.
class SqlitePrefStore final : public PrefStore {
  public:
    /// Opens (or makes) the database at `path`; check Ok() afterwards.
    explicit SqlitePrefStore(std::string path);
    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    [[nodiscard]] bool Ok() const { return db_ != nullptr; }
    [[nodiscard]] const std::string& Error() const { return error_; }
    [[nodiscard]] const std::string& Path() const { return path_; }
    /// Another store (most likely another copy of the game) has this file open.
    [[nodiscard]] bool InUse() const { return inUse_; }
    /// Where an unreadable file was moved at open, or empty.
    [[nodiscard]] const std::string& MovedAside() const { return movedAside_; }
    /// The keys read back from a damaged file into the fresh store at open, in key order.
    [[nodiscard]] const std::vector<std::string>& Salvaged() const { return salvaged_; }

    std::optional<std::string> GetString(std::string_view key) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool DeleteKey(std::string_view key) override;

    /// The default file: "prefs.sqlite" in UserDataFolder(); empty when there is no such folder.
    static std::string DefaultPath();

  private:
    bool Lock();
    bool Open();
    bool Check();
    void Damaged();
    void ReadBack();
    void WriteBack();
    void Close();
    std::string path_;
    std::string error_;
    std::string movedAside_;
    std::vector<std::string> salvaged_;
    std::map<std::string, std::pair<std::int64_t, std::string>> rescued_;  // key -> (row, value)
    bool inUse_ = false;
    int lockFd_ = -1;
    int errorCode_ = 0;  // SQLite's primary result code of the last failed open step
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
};

}  // namespace engine
