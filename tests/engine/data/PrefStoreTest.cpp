/*
 * Puts the key and value text stores through one shared routine, then tests what only the SQLite
 * store has to deal with: reopening, file permissions, damage and locking. Each SQLite test works
 * on a file in its own temporary folder and closes a store by ending its scope, because a second
 * store cannot open the file while the first lives. The damage tests follow one path: write a
 * sound file, spoil its bytes, open it again, then compare the file moved aside, the log and the
 * new store. Raw SQLite calls hold a competing lock or inspect the result without going through
 * the store.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/PrefStore.h"
#include "tests/common/LogLines.h"
#include "tests/common/TempDir.h"

#include <sqlite3.h>

namespace fs = std::filesystem;

using fruitcup::test::TempDir;

namespace {

// Needs a store without "k", since the first check expects no value. It deletes "k" at the end but
// leaves "it's" behind, which the reopening test reads back.
void ExerciseStore(engine::PrefStore& s) {
    EXPECT_FALSE(s.GetString("k").has_value());
    EXPECT_TRUE(s.SetString("k", "one"));
    EXPECT_EQ(s.GetString("k").value(), "one");
    // The explicit length keeps the zero byte in the middle: 3 + 1 + 5 = 9 bytes. Built from the
    // bare literal, the string would end after "two" and the case would test nothing.
    EXPECT_TRUE(s.SetString("k", std::string("two\0three", 9)));
    EXPECT_EQ(s.GetString("k").value(), std::string("two\0three", 9));
    // Quotes in both key and value would end an SQL literal early if the text were pasted into a
    // statement, so both must come back unchanged.
    EXPECT_TRUE(s.SetString("it's", "a 'quoted'; DROP TABLE prefs; --"));
    EXPECT_EQ(s.GetString("it's").value(), "a 'quoted'; DROP TABLE prefs; --");
    EXPECT_TRUE(s.HasKey("k"));
    EXPECT_TRUE(s.DeleteKey("k"));
    EXPECT_FALSE(s.HasKey("k"));
    // The result tells whether there was something to delete, so a second delete of the same key
    // is false.
    EXPECT_FALSE(s.DeleteKey("k"));
}

}  // namespace

TEST(PrefStore, MemoryStoreKeepsTextByKey) {
    engine::MemoryPrefStore s;
    ExerciseStore(s);
}

TEST(PrefStore, SqliteStoreKeepsTextByKeyAcrossReopening) {
    TempDir dir;
    std::string file = (dir.path / "prefs.sqlite").string();
    {
        // The scope closes the store before the file is opened again; the values read afterwards
        // must therefore come from disk.
        engine::SqlitePrefStore s(file);
        ASSERT_TRUE(s.Ok()) << s.Error();
        ExerciseStore(s);
        EXPECT_TRUE(s.SetString("GameData", "{\"level\":3}"));
    }
    engine::SqlitePrefStore again(file);
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.GetString("GameData").value(), "{\"level\":3}");
    EXPECT_EQ(again.GetString("it's").value(), "a 'quoted'; DROP TABLE prefs; --");
}

TEST(PrefStore, SqliteFileIsPrivateToThePlayer) {
    TempDir dir;
    std::string file = (dir.path / "prefs.sqlite").string();
    engine::SqlitePrefStore s(file);
    ASSERT_TRUE(s.SetString("a", "b"));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that stat also puts in st_mode. What is left, 0600, is
    // read and write for the owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(PrefStore, UnreadableFileIsMovedAsideAndAFreshStoreMade) {
    struct Case {
        // The content is a std::string because one case holds a zero byte, where a C string would
        // end.
        const char* name;
        std::string content;
    };
    // The first 16 bytes are the correct SQLite signature with its closing zero, and 84 more fill
    // up the 100-byte header with nonsense. A check of the signature alone would accept this file.
    std::string fakeHeader =
        std::string("SQLite format 3\0", 16) + std::string(84, '\x7f') + std::string(4000, 'z');
    for (const Case& c : {Case{"garbage", "this is not a database at all, just some text the player had"},
                          Case{"damaged header", fakeHeader}}) {
        TempDir dir;
        std::string file = (dir.path / "prefs.sqlite").string();
        { std::ofstream(file, std::ios::binary) << c.content; }
        // Capturing has to start before the constructor runs, because opening the store is what
        // finds the damage and logs it.
        fruitcup::test::LogLines log;
        engine::SqlitePrefStore s(file);
        log.Stop();
        const std::string logged = log.Joined();
        ASSERT_TRUE(s.Ok()) << c.name << ": " << s.Error();
        ASSERT_FALSE(s.MovedAside().empty()) << c.name;
        EXPECT_NE(logged.find("unreadable"), std::string::npos) << c.name;
        std::ifstream aside(s.MovedAside(), std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, c.content) << c.name;  // never deleted, byte for byte
        EXPECT_TRUE(s.SetString("k", "v")) << c.name;
        EXPECT_EQ(s.GetString("k").value(), "v") << c.name;
    }
}

TEST(PrefStore, MissingFolderIsAnErrorNotACrash) {
    // SQLite creates a database file that does not exist but not the folder above it, so this open
    // must fail. The calls below then report failure through their results instead of throwing.
    engine::SqlitePrefStore s("/nonexistent-folder-for-fruitcup/prefs.sqlite");
    EXPECT_FALSE(s.Ok());
    EXPECT_FALSE(s.Error().empty());
    EXPECT_FALSE(s.SetString("k", "v"));
    EXPECT_FALSE(s.GetString("k").has_value());
}

TEST(PrefStore, ABusyStoreIsAnErrorAndIsNeverMovedAside) {
    TempDir dir;
    std::string file = (dir.path / "prefs.sqlite").string();
    {
        engine::SqlitePrefStore s(file);
        ASSERT_TRUE(s.SetString("GameData", "{\"level\":9}"));
    }
    // A plain SQLite connection plays the other process. BEGIN EXCLUSIVE takes the lock at once,
    // without waiting for a first write.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Another process holding the database exclusively, as a second copy of the game might.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    {
        engine::SqlitePrefStore busy(file);
        EXPECT_FALSE(busy.Ok());
        // A locked file is not a damaged one. Moving it would take the data away from the process
        // that is using it.
        EXPECT_TRUE(busy.MovedAside().empty());
    }
    // The lock has to be released before the next open, which is expected to succeed and to find
    // the value written at the start.
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    engine::SqlitePrefStore again(file);
    ASSERT_TRUE(again.Ok()) << again.Error();
    EXPECT_EQ(again.GetString("GameData").value(), "{\"level\":9}");
}

// ---------------------------------------------------------------------------------------------
// Damaged files

namespace {

// The adjacent literals join into one line of JSON. The store handles it as plain text, so the
// tests compare it whole, and it is short enough to fit in a single 4096-byte page.
const std::string kRecord =
    R"({"level":4,"lastUpdateDaily":0,"guide":{"intro":true,"magnet":false,"shuffle":false,)"
    R"("collection":false},"settings":{"music":true,"sound":true,"vibrate":false},"currencies":)"
    R"({"coin":50,"lives":3,"magnet":2,"shuffle":0,"cooldownTime":0,"freeLiveTime":0},"collection":)"
    R"({"id":2,"unlocked":[1,2]},"statistics":{"day":3,"today":1699833600,"session":5,"timePlay":321.5,)"
    R"("userState":1},"dailyQuest":{"tasks":[]},"dailyRewards":{"day":2,"received":true}})";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `sql` on the file with SQLite itself and returns the first column of every row.
std::vector<std::string> Query(const std::string& file, const char* sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    // Opening read-only means the check cannot create or change the file. If the open or the
    // prepare fails, the list stays empty and so differs from the rows a caller expects.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                // The pointer is null for an SQL NULL, and a std::string must not be built from
                // that, so such a row becomes an empty string.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                out.emplace_back(t ? t : "");
            }
        sqlite3_finalize(st);
    }
    // Closing also follows a failed open, since SQLite usually hands back a handle even then. Both
    // finalize and close accept null.
    sqlite3_close(db);
    return out;
}

}  // namespace

TEST(PrefStore, ADamagedFileIsMovedAsideAsFoundAndWhatCanBeReadIsKept) {
    // The store as a player's game leaves it: the record written a few times, one other key.
    enum class Want { Kept, Lost };
    // Each case pairs a way to spoil the file with whether its record should survive.
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> damage;
        Want record;
    };
    // The returned function holds its own copy of the byte count, as it runs long after cut has
    // returned. Cutting 4096 from 12288 leaves 8192 bytes, exactly pages 1 and 2.
    auto cut = [](std::uintmax_t bytes) {
        return [bytes](const std::string& file) { fs::resize_file(file, fs::file_size(file) - bytes); };
    };
    auto zeroPage = [](int page) {
        return [page](const std::string& file) {
            // Opening for both input and output keeps the existing content; output alone would
            // truncate the file. Pages count from 1, so page 3 starts at byte 2 × 4096 = 8192.
            std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
            io.seekp(static_cast<std::streamoff>(page - 1) * 4096);
            const std::string zeros(4096, '\0');
            io.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        };
    };
    // The cuts of up to 4096 bytes touch only page 3, the index, and the values can be read
    // without it. Losing page 1 or page 2 takes the schema or the values themselves, and the last
    // three files are shorter than SQLite's 100-byte header.
    const Case cases[] = {
        {"the last byte cut", cut(1), Want::Kept},
        {"the last 10 bytes cut", cut(10), Want::Kept},
        {"the last 100 bytes cut", cut(100), Want::Kept},
        {"the last 4000 bytes cut", cut(4000), Want::Kept},
        {"the last page cut", cut(4096), Want::Kept},
        // Page 1 holds the header and the schema, page 2 the values, page 3 their index.
        {"page 1 zeroed", zeroPage(1), Want::Lost},
        {"page 2 zeroed", zeroPage(2), Want::Lost},
        {"page 3 zeroed", zeroPage(3), Want::Kept},
        {"one byte left", [](const std::string& file) { fs::resize_file(file, 1); }, Want::Lost},
        {"a one-byte file", [](const std::string& file) { std::ofstream(file, std::ios::trunc) << "x"; },
         Want::Lost},
        {"99 bytes of the header", [](const std::string& file) { fs::resize_file(file, 99); }, Want::Lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.File("prefs.sqlite");
        {
            engine::SqlitePrefStore s(file);
            ASSERT_TRUE(s.SetString("GameData", "{}"));
            ASSERT_TRUE(s.SetString("RemoteConfigData", R"({"interval":30})"));
            ASSERT_TRUE(s.SetString("GameData", kRecord));
        }
        // Three pages make 12288 bytes. With another layout the cuts and zeroed pages would hit
        // different content, so the expected outcomes would no longer hold.
        ASSERT_EQ(fs::file_size(file), 3u * 4096) << "the layout the cases assume";
        c.damage(file);
        // Taken after the damage and before the store opens the file, as the reference for the
        // copy moved aside.
        const std::string damaged = ReadFile(file);

        fruitcup::test::LogLines log;
        // A reference, so lines logged after this point show up in it too.
        const std::vector<std::string>& logged = log.lines;
        std::optional<std::string> record;
        // These results are copied out of the store because they are checked after its scope has
        // closed it.
        std::vector<std::string> salvaged;
        std::string aside;
        {
            engine::SqlitePrefStore s(file);
            ASSERT_TRUE(s.Ok()) << s.Error();
            aside = s.MovedAside();
            salvaged = s.Salvaged();
            record = s.GetString("GameData");
            // The next save writes the one record of a sound file.
            ASSERT_TRUE(s.SetString("GameData", kRecord + " "));
        }
        log.Stop();

        ASSERT_FALSE(aside.empty()) << "a damaged file is moved aside";
        EXPECT_EQ(ReadFile(aside), damaged) << "kept as it was found";
        // This has to be an ASSERT, since the checks below index the first line.
        ASSERT_EQ(logged.size(), 1u) << "one log line says what happened";
        EXPECT_NE(logged[0].find(aside), std::string::npos) << logged[0];
        if (c.record == Want::Kept) {
            EXPECT_EQ(record.value_or("<none>"), kRecord) << "the record is read back from the damaged file";
            EXPECT_EQ(salvaged, (std::vector<std::string>{"GameData", "RemoteConfigData"}));
            EXPECT_NE(logged[0].find("read back"), std::string::npos) << logged[0];
        } else {
            EXPECT_FALSE(record.has_value());
            EXPECT_TRUE(salvaged.empty());
            EXPECT_NE(logged[0].find("nothing could be read back"), std::string::npos) << logged[0];
        }
        // SQLite answers with the single row "ok" when it finds nothing wrong, so this also proves
        // that the new file is sound.
        EXPECT_EQ(Query(file, "PRAGMA integrity_check;"), (std::vector<std::string>{"ok"}));
        // NOT INDEXED makes SQLite scan the table itself, so a second row that the index does not
        // list would still be seen. The trailing space tells the value just saved from the one
        // salvaged.
        EXPECT_EQ(Query(file, "SELECT value FROM prefs NOT INDEXED WHERE key='GameData';"),
                  (std::vector<std::string>{kRecord + " "}))
            << "exactly one GameData row";
    }
}

// SQLite takes a file of zero bytes as a new database, so it must not count as damage, unlike the
// one-byte files above.
TEST(PrefStore, AnEmptyFileIsANewStoreAndAGoodOneIsLeftWhereItIs) {
    TempDir dir;
    const std::string file = dir.File("prefs.sqlite");
    { std::ofstream(file, std::ios::binary); }
    {
        engine::SqlitePrefStore s(file);
        ASSERT_TRUE(s.Ok()) << s.Error();
        EXPECT_TRUE(s.MovedAside().empty());
        ASSERT_TRUE(s.SetString("GameData", kRecord));
    }
    engine::SqlitePrefStore again(file);
    EXPECT_TRUE(again.MovedAside().empty());
    EXPECT_TRUE(again.Salvaged().empty());
    EXPECT_EQ(again.GetString("GameData").value_or(""), kRecord);
}

TEST(PrefStore, OneStoreAtATimeHasTheFile) {
    TempDir dir;
    const std::string file = dir.File("prefs.sqlite");
    fruitcup::test::LogLines quiet;
    {
        engine::SqlitePrefStore first(file);
        ASSERT_TRUE(first.Ok()) << first.Error();
        ASSERT_TRUE(first.SetString("GameData", kRecord));
        // Both stores live in the same process here, so the lock has to keep out a second store
        // there as well as one in another process.
        engine::SqlitePrefStore second(file);
        EXPECT_FALSE(second.Ok());
        // InUse sets this failure apart from others, and the message names the file and the likely
        // cause.
        EXPECT_TRUE(second.InUse());
        EXPECT_NE(second.Error().find(file), std::string::npos) << second.Error();
        EXPECT_NE(second.Error().find("another copy"), std::string::npos) << second.Error();
        EXPECT_TRUE(second.MovedAside().empty());
        EXPECT_FALSE(second.SetString("GameData", "{}"));
        EXPECT_EQ(first.GetString("GameData").value_or(""), kRecord) << "the first store goes on";
    }
    engine::SqlitePrefStore later(file);  // the lock goes with the store
    quiet.Stop();
    EXPECT_TRUE(later.Ok()) << later.Error();
    EXPECT_EQ(later.GetString("GameData").value_or(""), kRecord);
}
