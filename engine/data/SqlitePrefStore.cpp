// The SQLite preference store (PrefStore.h); builds without SQLite (the browser) leave this file out.
#include "engine/data/PrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {

// ---- SQLite ----

std::string SqlitePrefStore::DefaultPath() {
    std::string dir = UserDataFolder();
    return dir.empty() ? std::string() : dir + "/prefs.sqlite";
}

namespace {

// What the first bytes of every SQLite database file say.
constexpr char kHeader[] = "SQLite format 3";  // and its terminating NUL: 16 bytes
constexpr std::size_t kHeaderSize = 100;

std::string Joined(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& k : keys) text += (text.empty() ? "" : ", ") + k;
    return text;
}

}  // namespace

SqlitePrefStore::SqlitePrefStore(std::string path) : path_(std::move(path)) {
    if (!Lock()) return;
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
        const std::string why = error_;
        error_.clear();
        errorCode_ = 0;
        if (!Open()) {
            LogError("preference store at " + path_ + " was unreadable (" + why + "); kept as " + aside +
                     ", but a new one could not be made: " + error_);
            Close();
            return;
        }
        WriteBack();
        if (salvaged_.empty()) {
            LogWarning("preference store at " + path_ + " was unreadable (" + why + "); kept as " + aside +
                       "; nothing could be read back from it, starting a new one");
        } else {
            LogWarning("preference store at " + path_ + " was unreadable (" + why + "); kept as " + aside +
                       "; read back into a new one: " + Joined(salvaged_));
        }
        return;
    }
    LogError("preference store at " + path_ + " is unreadable and could not be moved aside: " + error_);
    Close();
}

SqlitePrefStore::~SqlitePrefStore() {
    Close();
    if (lockFd_ >= 0) ::close(lockFd_);  // closing it lets the lock go
}

void SqlitePrefStore::Close() {
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    sqlite3_finalize(del_);
    get_ = set_ = del_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqlitePrefStore::Lock() {
    // An flock on a file of its own: SQLite's own locks on the database are POSIX locks, which
    // this would disturb if it were taken on the database file itself.
    const std::string lockPath = path_ + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        error_ = "cannot open the file";
        errorCode_ = SQLITE_CANTOPEN;
        LogError("preference store at " + path_ + " cannot be opened: cannot make its lock file " + lockPath);
        return false;
    }
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        inUse_ = errno == EWOULDBLOCK;
        error_ =
            inUse_ ? "another copy of the game has the store " + path_ + " open" : "cannot lock " + lockPath;
        errorCode_ = SQLITE_BUSY;
        ::close(lockFd_);
        lockFd_ = -1;
        LogError("preference store at " + path_ + " cannot be opened: " + error_);
        return false;
    }
    return true;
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
    // An empty file is a new store. Anything shorter than a database header, or that does not
    // start like one, is not a database, however SQLite would take it (it treats a file shorter
    // than its header as empty and would write over it).
    struct stat st {};
    char header[sizeof kHeader] = {};
    const bool sized = fstat(fd, &st) == 0;
    const bool notADatabase = sized && st.st_size > 0 &&
                              (static_cast<std::size_t>(st.st_size) < kHeaderSize ||
                               ::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
                               std::memcmp(header, kHeader, sizeof header) != 0);
    ::close(fd);
    if (notADatabase) {
        error_ = "file is not a database";
        errorCode_ = SQLITE_NOTADB;
        return false;
    }

    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
        errorCode_ = db_ ? sqlite3_extended_errcode(db_) & 0xff : SQLITE_NOMEM;
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // The whole file is checked before anything is written to it, so a damaged one is moved
    // aside as it was found.
    if (!Check()) return false;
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

void SqlitePrefStore::Damaged() {
    ReadBack();
    // The file goes aside as it was found: closing must not fold the log of writes into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

bool SqlitePrefStore::Check() {
    // The full check, indexes against their tables included: a file cut short can still pass the
    // quick one and then hold a value its index no longer finds. A player's store is a few pages.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check(20);", -1, &check, nullptr) != SQLITE_OK) {
        errorCode_ = sqlite3_extended_errcode(db_) & 0xff;
        error_ = sqlite3_errmsg(db_);
        if (errorCode_ == SQLITE_CORRUPT) Damaged();
        return false;
    }
    std::string found;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        std::string line = text ? text : "";
        if (line.starts_with("*** in database main ***")) line.erase(0, 24);
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        while (!line.empty() && line.front() == ' ') line.erase(0, 1);
        if (line != "ok" && !line.empty()) found += (found.empty() ? "" : "; ") + line;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) {
        errorCode_ = sqlite3_extended_errcode(db_) & 0xff;
        error_ = sqlite3_errmsg(db_);
        if (errorCode_ == SQLITE_CORRUPT) Damaged();
        return false;
    }
    if (found.empty()) return true;
    if (found.size() > 300) found = found.substr(0, 297) + "...";
    error_ = "its integrity check failed: " + found;
    errorCode_ = SQLITE_CORRUPT;
    Damaged();
    return false;
}

void SqlitePrefStore::ReadBack() {
    // The damaged store: read every row the table itself still gives, past the index (which may
    // be what is damaged), first from the front, then, if a damaged page stopped that, from the
    // back. Of two rows with one key (a damaged index lets a second one in) the later one wins.
    rescued_.clear();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    // Nothing is written through this connection, and closing it must not fold the log of writes
    // into the file either: it goes aside as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Lets SQLite read a file that is shorter than its header says (its last pages cut off).
    sqlite3_exec(db, "PRAGMA writable_schema=ON;", nullptr, nullptr, nullptr);
    for (const char* sql : {"SELECT rowid, key, value FROM prefs NOT INDEXED ORDER BY rowid;",
                            "SELECT rowid, key, value FROM prefs NOT INDEXED ORDER BY rowid DESC;"}) {
        sqlite3_stmt* scan = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &scan, nullptr) != SQLITE_OK) {
            sqlite3_finalize(scan);
            break;  // no table to read at all
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(scan, 1));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(scan, 2));
            if (!key || !value) continue;
            const std::int64_t row = sqlite3_column_int64(scan, 0);
            std::string k(key, static_cast<std::size_t>(sqlite3_column_bytes(scan, 1)));
            std::string v(value, static_cast<std::size_t>(sqlite3_column_bytes(scan, 2)));
            auto it = rescued_.find(k);
            if (it == rescued_.end() || it->second.first < row) rescued_[k] = {row, std::move(v)};
        }
        sqlite3_finalize(scan);
        if (rc == SQLITE_DONE) break;  // the whole table was read
    }
    sqlite3_close(db);
}

void SqlitePrefStore::WriteBack() {
    // The fresh store: what was read from the damaged one, in one transaction.
    if (rescued_.empty()) return;
    std::vector<std::string> written;
    bool ok = sqlite3_exec(db_, "BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& [key, row] : rescued_) {
        if (!ok) break;
        ok = SetString(key, row.second);
        written.push_back(key);
    }
    if (ok && sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK) {
        salvaged_ = std::move(written);
    } else {
        sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        LogError("preference store at " + path_ + ": the values read back could not be written");
    }
    rescued_.clear();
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
