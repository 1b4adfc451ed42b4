#include "engine/data/PrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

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

bool MemoryPrefStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

// ---- SQLite ----

std::string SqlitePrefStore::DefaultPath() {
    std::string dir = UserDataFolder();
    return dir.empty() ? std::string() : dir + "/prefs.sqlite";
}

SqlitePrefStore::SqlitePrefStore(std::string path) : path_(std::move(path)) {
    if (Open()) return;
    Close();
    // Only a file that is not a database (or a damaged one) is moved aside; a busy, locked or
    // unwritable store is an error to report, never a reason to put the player's file away.
    if (errorCode_ != SQLITE_NOTADB && errorCode_ != SQLITE_CORRUPT) {
        LogError("preference store at " + path_ + " cannot be opened: " + error_);
        return;
    }
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path_ + ".unreadable-" + std::to_string(n);
        if (access(aside.c_str(), F_OK) == 0) continue;
        if (std::rename(path_.c_str(), aside.c_str()) != 0) break;
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::string side = path_ + suffix;
            if (access(side.c_str(), F_OK) == 0) std::rename(side.c_str(), (aside + suffix).c_str());
        }
        movedAside_ = aside;
        LogWarning("preference store at " + path_ + " was unreadable (" + error_ + "); kept as " + aside +
                   ", starting a new one");
        error_.clear();
        errorCode_ = 0;
        if (!Open()) LogError("preference store could not be made afresh: " + error_);
        return;
    }
    LogError("preference store at " + path_ + " is unreadable and could not be moved aside: " + error_);
    Close();
}

SqlitePrefStore::~SqlitePrefStore() {
    Close();
}

void SqlitePrefStore::Close() {
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    sqlite3_finalize(del_);
    get_ = set_ = del_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqlitePrefStore::Open() {
    // Make the file ourselves first, so that it is private to the player from the start.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = "cannot open the file";
        errorCode_ = SQLITE_CANTOPEN;
        return false;
    }
    fchmod(fd, 0600);
    ::close(fd);

    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
        errorCode_ = db_ ? sqlite3_extended_errcode(db_) & 0xff : SQLITE_NOMEM;
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL keeps each commit atomic against a killed process without a disk flush per write.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";
    char* msg = nullptr;
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &msg) != SQLITE_OK) {
        errorCode_ = sqlite3_extended_errcode(db_) & 0xff;
        error_ = msg ? msg : sqlite3_errmsg(db_);
        sqlite3_free(msg);
        return false;
    }
    // A file that only looks like a database fails here rather than on the first read.
    if (sqlite3_exec(db_, "SELECT count(*) FROM prefs;", nullptr, nullptr, &msg) != SQLITE_OK) {
        errorCode_ = sqlite3_extended_errcode(db_) & 0xff;
        error_ = msg ? msg : sqlite3_errmsg(db_);
        sqlite3_free(msg);
        return false;
    }
    if (sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key=?1;", -1, &get_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(
            db_,
            "INSERT INTO prefs(key,value) VALUES(?1,?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value;",
            -1, &set_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key=?1;", -1, &del_, nullptr) != SQLITE_OK) {
        errorCode_ = sqlite3_extended_errcode(db_) & 0xff;
        error_ = sqlite3_errmsg(db_);
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) chmod((path_ + suffix).c_str(), 0600);
    return true;
}

std::optional<std::string> SqlitePrefStore::GetString(std::string_view key) {
    if (!db_) return std::nullopt;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> out;
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
        int n = sqlite3_column_bytes(get_, 0);
        out = std::string(text ? text : "", static_cast<std::size_t>(n));
    } else if (rc != SQLITE_DONE) {
        LogError(std::string("preference read failed: ") + sqlite3_errmsg(db_));
    }
    sqlite3_reset(get_);
    return out;
}

bool SqlitePrefStore::SetString(std::string_view key, std::string_view value) {
    if (!db_) return false;
    sqlite3_reset(set_);
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(set_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(set_);  // a single statement is its own transaction
    sqlite3_reset(set_);
    if (rc != SQLITE_DONE) {
        LogError(std::string("preference write failed: ") + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool SqlitePrefStore::DeleteKey(std::string_view key) {
    if (!db_) return false;
    sqlite3_reset(del_);
    sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(del_);
    sqlite3_reset(del_);
    return rc == SQLITE_DONE && sqlite3_changes(db_) > 0;
}

}  // namespace engine
