/*
 * Puts the in-memory and the SQLite preference stores through one shared routine of reads, writes
 * and deletes, then checks what only the file-backed store has: values that last, file
 * permissions, and what happens when opening goes wrong. A file that is not a database is moved
 * aside and replaced by a fresh store, while a missing folder or a locked database leaves the
 * store not Ok. Database files are made in a TempDir, so no test sees another's data.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/PrefStore.h"
#include "tests/common/TempDir.h"

#include <sqlite3.h>

namespace fs = std::filesystem;

using fruitcup::test::TempDir;

namespace {

// Needs a store without the key k. It deletes k at the end but leaves "it's" behind, which the
// reopening test reads back from the file.
void ExerciseStore(engine::PrefStore& s) {
    EXPECT_FALSE(s.GetString("k").has_value());
    EXPECT_TRUE(s.SetString("k", "one"));
    EXPECT_EQ(s.GetString("k").value(), "one");
    // The length 9 covers three letters, a zero byte and five letters. A store that handled values
    // as C strings would give back only "two".
    EXPECT_TRUE(s.SetString("k", std::string("two\0three", 9)));
    EXPECT_EQ(s.GetString("k").value(), std::string("two\0three", 9));
    // Quotes in a key or value must be kept as plain text; pasted into an SQL statement they would
    // end the literal early.
    EXPECT_TRUE(s.SetString("it's", "a 'quoted'; DROP TABLE prefs; --"));
    EXPECT_EQ(s.GetString("it's").value(), "a 'quoted'; DROP TABLE prefs; --");
    EXPECT_TRUE(s.HasKey("k"));
    EXPECT_TRUE(s.DeleteKey("k"));
    EXPECT_FALSE(s.HasKey("k"));
    // DeleteKey tells whether the key was there, so the second call gives false.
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
        // This store is destroyed at the end of the scope, so what the next one reads comes from
        // the file and not from memory.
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
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(PrefStore, UnreadableFileIsMovedAsideAndAFreshStoreMade) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The signature makes this look like a database: 16 bytes of it and 84 of filler fill SQLite's
    // 100-byte header, so only the damage after the signature gives the file away. The explicit
    // length keeps the signature's closing zero byte.
    std::string fakeHeader =
        std::string("SQLite format 3\0", 16) + std::string(84, '\x7f') + std::string(4000, 'z');
    for (const Case& c : {Case{"garbage", "this is not a database at all, just some text the player had"},
                          Case{"damaged header", fakeHeader}}) {
        TempDir dir;
        std::string file = (dir.path / "prefs.sqlite").string();
        { std::ofstream(file, std::ios::binary) << c.content; }
        std::string logged;
        auto old =
            engine::SetLogSink([&](engine::LogLevel, std::string_view m) { logged += std::string(m); });
        engine::SqlitePrefStore s(file);
        // The sink holds a reference to the local string, so it is replaced before an ASSERT can
        // leave the loop.
        engine::SetLogSink(std::move(old));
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
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Another process holding the database exclusively, as a second copy of the game might.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    {
        engine::SqlitePrefStore busy(file);
        EXPECT_FALSE(busy.Ok());
        // A lock says nothing about the contents, and moving the file aside would cost the player
        // a good save.
        EXPECT_TRUE(busy.MovedAside().empty());
    }
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    // In exclusive locking mode SQLite keeps the lock after COMMIT; closing the connection is what
    // lets the next store in.
    sqlite3_close(other);
    engine::SqlitePrefStore again(file);
    ASSERT_TRUE(again.Ok()) << again.Error();
    EXPECT_EQ(again.GetString("GameData").value(), "{\"level\":9}");
}
