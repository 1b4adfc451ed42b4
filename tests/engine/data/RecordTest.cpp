/*
 * Checks how plain structs are turned into JSON text and read back. ToJson writes the fields named
 * in JSON_RECORD, and FromJson fills an object that already holds its defaults, so a key that is
 * absent or unusable leaves the old value in place. Its result separates text refused as a whole,
 * where ok is false, from text that was read but had unusable fields, which are listed in problems
 * by path. The samples use defaults other than zero, so an untouched field can be told from a
 * cleared one.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/data/Record.h"

namespace {

struct Inner {
    int id = 0;
    bool flag = false;
    JSON_RECORD(Inner, id, flag)
};

// Covers the kinds of field together: number, flag, text, list, list of records and nested record.
// The order in JSON_RECORD is the order of the keys written.
struct Sample {
    int count = 7;
    float ratio = 0.5f;
    bool on = true;
    std::string name = "x";
    std::vector<int> ids{1};
    std::vector<Inner> items;
    Inner inner;
    JSON_RECORD(Sample, count, ratio, on, name, ids, items, inner)
};

// Puts a 64-bit and a 32-bit integer side by side, so one text can test both limits. The default 5
// marks a field that was not assigned.
struct Wide {
    std::int64_t at = 5;
    int small = 5;
    JSON_RECORD(Wide, at, small)
};

}  // namespace

TEST(Record, WritesKeysInDeclarationOrderWithoutWhiteSpace) {
    Sample s;
    s.items = {{1, true}, {3, false}};
    EXPECT_EQ(engine::ToJson(s),
              R"({"count":7,"ratio":0.5,"on":true,"name":"x","ids":[1],"items":[{"id":1,"flag":true},)"
              R"({"id":3,"flag":false}],"inner":{"id":0,"flag":false}})");
}

TEST(Record, FloatsAreWrittenAsShortDecimals) {
    struct Case {
        float v;
        const char* text;
    };
    // 2.0166655 is a play time the game stores; written with a double's digits it came out as
    // 2.0166655000000002.
    for (Case c : {Case{0.0f, "0.0"}, Case{0.1f, "0.1"}, Case{12.25f, "12.25"}, Case{1234567.0f, "1234567.0"},
                   Case{2.0166655f, "2.0166655"}, Case{1e20f, "1e+20"}, Case{-0.5f, "-0.5"}}) {
        Sample s;
        s.ratio = c.v;
        std::string t = engine::ToJson(s);
        // The comma closes the match. Without it, 0.1 would also be found inside a longer number
        // such as 0.10000000149.
        EXPECT_NE(t.find(std::string("\"ratio\":") + c.text + ","), std::string::npos) << t;
    }
    // Every float is written as its own shortest decimal (".0" added to a whole number) and reads
    // back as the same float: the play time as frames add up, and a spread of magnitudes.
    std::vector<float> values;
    float played = 0;
    // Adding one frame at a time collects rounding error, which gives floats with many digits, up
    // to a play time of about 333 seconds.
    for (int frame = 0; frame < 20000; ++frame) values.push_back(played += 1.0f / 60.0f);
    for (float v = 1e-6f; v < 1e30f; v *= 1.37f) values.push_back(v);
    for (float v : values) {
        char buf[32];
        // to_chars writes no closing zero, so the string is built from the end pointer it returns.
        std::string shortest(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
        // 20 becomes "20.0", while "0.5" and "1e+20" already show that they are floats and stay as
        // they are.
        if (shortest.find_first_of(".e") == std::string::npos) shortest += ".0";
        Sample s;
        s.ratio = v;
        const std::string t = engine::ToJson(s);
        ASSERT_NE(t.find("\"ratio\":" + shortest + ","), std::string::npos) << t;
        Sample back;
        ASSERT_TRUE(engine::FromJson(t, back).Clean());
        ASSERT_EQ(back.ratio, v) << shortest;
    }
}

TEST(Record, RoundTripsEveryField) {
    // Every field gets a value other than its default, so one that is lost on the way shows up.
    // The quote and the newline in the name need escaping.
    Sample s;
    s.count = -4;
    s.ratio = 3.75f;
    s.on = false;
    s.name = "fr\"uit\n";
    s.ids = {5, 6};
    s.items = {{9, true}};
    s.inner = {2, true};
    Sample back;
    ASSERT_TRUE(engine::FromJson(engine::ToJson(s), back).Clean());
    EXPECT_EQ(engine::ToJson(back), engine::ToJson(s));
}

TEST(Record, AbsentKeysKeepConstructorValuesAndUnknownKeysAreIgnored) {
    Sample s;
    // The nested record follows the same rule: only its flag is given, so its id keeps the
    // default.
    auto r = engine::FromJson(R"({"count":2,"extra":{"deep":[1,2]},"inner":{"flag":true}})", s);
    EXPECT_TRUE(r.Clean());
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.name, "x");
    EXPECT_EQ(s.ids, (std::vector<int>{1}));
    EXPECT_TRUE(s.inner.flag);
    EXPECT_EQ(s.inner.id, 0);
}

TEST(Record, UnreadableTextIsAFailedResultNotAnException) {
    // "[1,2]", "42" and "null" are valid JSON but not objects, so they are refused along with the
    // broken texts.
    for (const char* text : {"", "{", "not json", "[1,2]", "42", "null", "{\"count\":}", "\xff\xfe"}) {
        Sample s;
        auto r = engine::FromJson(text, s);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_EQ(s.count, 7) << text;
    }
}

TEST(Record, WrongTypedKeysKeepTheirValuesAndAreReported) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // 4294967296 is 2^32, which would turn into 0 if simply cut to 32 bits, and 1e300 is beyond
    // the range of a float. The paths show how a problem inside a list or a nested record is
    // named.
    for (Case c :
         {Case{R"({"count":"7"})", "count"}, Case{R"({"count":1e20})", "count"},
          Case{R"({"count":2.5})", "count"}, Case{R"({"count":4294967296})", "count"},
          Case{R"({"on":1})", "on"}, Case{R"({"ratio":"fast"})", "ratio"},
          Case{R"({"ratio":1e300})", "ratio"}, Case{R"({"ids":{}})", "ids"}, Case{R"({"inner":[]})", "inner"},
          Case{R"({"ids":[1,"two",3]})", "ids[1]"}, Case{R"({"items":[{"id":true}]})", "items[0].id"}}) {
        Sample s;
        auto r = engine::FromJson(c.text, s);
        // A wrong type spoils only its own field, so the text as a whole still counts as read.
        EXPECT_TRUE(r.ok) << c.text;
        ASSERT_FALSE(r.problems.empty()) << c.text;
        EXPECT_EQ(r.problems[0], c.problem) << c.text;
        EXPECT_EQ(s.count, 7) << c.text;
        EXPECT_TRUE(s.on) << c.text;
    }
}

TEST(Record, IntegralFloatsAreAcceptedForInts) {
    Sample s;
    EXPECT_TRUE(engine::FromJson(R"({"count":3.0})", s).Clean());
    EXPECT_EQ(s.count, 3);
}

TEST(Record, WholeNumbersWrittenAsFloatsAreReadUpToTheLargestOfTheField) {
    // The largest 64-bit int as a double rounds up to 2^63, which no 64-bit int holds.
    struct Case {
        const char* text;
        bool clean;
        std::int64_t at;
        int small;
    };
    // 9223372036854775807.0 becomes 2^63 as a double and is refused, while -2^63 is exact and
    // fits. The smallest int is written as a subtraction because 2147483648 is itself no int
    // literal.
    const Case cases[] = {
        {R"({"at":4102444800.0,"small":2147483647.0})", true, 4102444800, 2147483647},
        {R"({"at":9.2e18,"small":-2147483648.0})", true, 9200000000000000000, -2147483647 - 1},
        {R"({"at":-9223372036854775808.0})", true, std::numeric_limits<std::int64_t>::min(), 5},
        {R"({"at":9223372036854775807.0})", false, 5, 5},
        {R"({"at":9223372036854775808.0})", false, 5, 5},
        {R"({"small":2147483648.0})", false, 5, 5},
    };
    for (const Case& c : cases) {
        Wide w;
        EXPECT_EQ(engine::FromJson(c.text, w).Clean(), c.clean) << c.text;
        EXPECT_EQ(w.at, c.at) << c.text;
        EXPECT_EQ(w.small, c.small) << c.text;
    }
}

TEST(Record, HugeTextIsRefusedUnread) {
    // The text is valid JSON and 11 characters over the limit: 9 before the letters and 2 after
    // them. Only its length can be the reason for refusal.
    std::string huge = "{\"name\":\"" + std::string(engine::kMaxRecordText, 'a') + "\"}";
    Sample s;
    auto r = engine::FromJson(huge, s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(s.name, "x");
}

TEST(Record, DeeplyNestedTextIsRefusedUnreadAndDoesNotCrash) {
    // Nesting past the limit is refused before any recursive code sees it, even under a key that
    // names no field; the fields keep their values.
    for (std::size_t depth : {std::size_t{engine::kMaxJsonDepth}, std::size_t{200000}}) {
        SCOPED_TRACE(depth);
        // The outer object counts as a level, so 64 arrays inside it make 65, one too many.
        std::string deep = "{\"extra\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
        Sample s;
        auto r = engine::FromJson(deep, s);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("nested deeper than 64"), std::string::npos) << r.error;
        EXPECT_EQ(s.count, 7);
    }
    // One array fewer gives 63 + 1 = 64 levels, the deepest text that is accepted.
    std::string allowed = "{\"extra\":" + std::string(engine::kMaxJsonDepth - 1, '[') +
                          std::string(engine::kMaxJsonDepth - 1, ']') + "}";
    Sample s;
    EXPECT_TRUE(engine::FromJson(allowed, s).ok) << "64 levels, the object included, are read";
}

TEST(Record, ListElementsKeepTheirPlacesWhenAFieldCannotBeRead) {
    Sample s;
    auto r = engine::FromJson(R"({"items":[{"id":1},{"id":"x","flag":true},{"id":3}]})", s);
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0], "items[1].id");
    // Had the faulty element been dropped, the one with id 3 would have moved to index 1, and the
    // reported path would point at the wrong entry.
    ASSERT_EQ(s.items.size(), 3u);
    EXPECT_EQ(s.items[1].id, 0);
    EXPECT_TRUE(s.items[1].flag);
    EXPECT_EQ(s.items[2].id, 3);
}
