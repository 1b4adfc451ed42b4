// The simulator's command-line level lists and its report: the table, the CSV, the chart, and
// files that cannot be written.
#include "app/sim/SimReport.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/SimBot.h"
#include "tests/common/TempDir.h"

using fruitcup::LevelTally;

namespace {

// Checks how level lists are parsed and how tallies become a table, a CSV text, an SVG chart and a
// written file. The report tests share one pair of tallies, an ordinary level and a hard one that
// was never built, so the same numbers can be followed through each format. Expected texts are
// written out in full where the layout matters, and any change to a column or its rounding has to
// be made here too.
std::vector<int> Range(int lo, int hi) {
    std::vector<int> out;
    // Both ends are included. The counter stops one past `hi`, so `hi` has to be below INT_MAX;
    // the case at that limit writes its levels out.
    for (int l = lo; l <= hi; ++l) out.push_back(l);
    return out;
}

// Level 3 won 3 of 4 plays; level 4 (hard) never built.
std::vector<LevelTally> TwoLevels() {
    LevelTally easy;
    easy.level = 3;
    easy.orders = 5;
    easy.kinds = 3;
    easy.plays = 4;
    easy.wins = 3;
    easy.losses = 1;
    // Seconds and taps are totals over the 4 plays: the reports show 100 / 4 = 25 and 90 / 4 =
    // 22.5.
    easy.seconds = 100;
    easy.taps = 90;
    LevelTally hard;
    hard.level = 4;
    hard.orders = 34;
    hard.kinds = 9;
    hard.hard = true;
    hard.plays = 2;
    // As many refusals as plays, which is what the table marks as "(cannot be built)".
    hard.refused = 2;
    return {easy, hard};
}

// A newline at the end of the text adds no empty last line, so the count is that of the real rows.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(SimLevels, ListsAndRangesGiveEachLevelOnceInTheirOrder) {
    struct Case {
        const char* text;
        std::vector<int> levels;
    };
    // In "9,2-4,3,9" the first mention sets the place: 9, then 2 to 4, and the later 3 and 9 are
    // dropped. The last case ends at INT_MAX, where an int counter stepping past the end would
    // overflow.
    const Case cases[] = {
        {"7", {7}},
        {"1-40", Range(1, 40)},
        {"1,3,5-9", {1, 3, 5, 6, 7, 8, 9}},
        {"9,2-4,3,9", {9, 2, 3, 4}},
        {"5-5", {5}},
        {"2147483646-2147483647", {2147483646, 2147483647}},
    };
    for (const Case& c : cases) {
        std::vector<int> levels;
        EXPECT_TRUE(fruitcup::ParseLevels(c.text, levels)) << c.text;
        EXPECT_EQ(levels, c.levels) << c.text;
    }
}

TEST(SimLevels, AnythingElseIsRefusedAndChangesNothing) {
    // "1-100002" is refused for its length, as far larger levels pass above. "2147483648" is one
    // more than an int holds, and "1,2,nine" goes wrong only after two good entries.
    for (const char* text :
         {"",        "0", "-3",    "+3", " 3", "3 ",  "3,",  ",3",       "1,,2",       "5-3",
          "1-",      "-", "1-2-3", "x",  "3x", "1.5", "0-4", "1-100002", "2147483648", "99999999999999999999",
          "1,2,nine"}) {
        // Starts with a level in it, so both a cleared list and one with some entries added are
        // noticed.
        std::vector<int> levels{42};
        EXPECT_FALSE(fruitcup::ParseLevels(text, levels)) << '"' << text << '"';
        EXPECT_EQ(levels, std::vector<int>{42}) << '"' << text << "\" left its levels in the list";
    }
}

TEST(SimReport, TheTableHasAHeaderAndOneRowPerLevel) {
    const auto lines = Lines(fruitcup::ReportTable(TwoLevels()));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " level  orders  kinds  plays   wins  win rate  stuck  seconds    taps");
    EXPECT_EQ(lines[1], "     3       5      3      4      3     75.0%      0     25.0    22.5");
    // Refused plays still count as plays: 0 wins of 2 gives 0.0%.
    EXPECT_EQ(lines[2],
              "     4      34      9      2      0      0.0%      0      0.0     0.0  (cannot be built)");
}

TEST(SimReport, TheCsvHasTheSameNumbers) {
    // The win rate is a fraction here, 3 / 4 = 0.75, not the table's percentage, and `hard` is a 0
    // or 1 column that the table does not have.
    EXPECT_EQ(fruitcup::ReportCsv(TwoLevels()),
              "level,orders,kinds,hard,plays,wins,win_rate,losses,stuck,refused,mean_seconds,mean_taps\n"
              "3,5,3,0,4,3,0.75,1,0,0,25,22.5\n"
              "4,34,9,1,2,0,0,0,0,2,0,0\n");
    const auto none = fruitcup::ReportCsv({LevelTally{}});
    EXPECT_NE(none.find("\n0,0,0,0,0,0,0,0,0,0,0,0\n"), std::string::npos) << "no plays: rates of 0, no NaN";
}

TEST(SimReport, TheChartMarksHardLevelsAndEscapesItsTitle) {
    const std::string svg = fruitcup::ReportChart(TwoLevels(), "greedy <bot> & co");
    // Searching backwards from position 0 can match only there, so this means "starts with".
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    // The ampersand must not be escaped after the angle brackets, or `&lt;` would turn into
    // `&amp;lt;`.
    EXPECT_NE(svg.find(">greedy &lt;bot&gt; &amp; co</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<title>level 3: 75.0% won</title>"), std::string::npos);
    EXPECT_NE(svg.find("r=\"5\" fill=\"#d62728\"><title>level 4: 0.0% won (hard)</title>"),
              std::string::npos);
    // The closing tag and its newline are 7 characters, so nothing may follow them.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(SimReport, AFileThatCannotBeWrittenIsAnErrorNotASuccess) {
    fruitcup::test::TempDir tmp;
    std::string error;
    ASSERT_TRUE(fruitcup::WriteTextFile(tmp.File("table.csv"), "a,b\n", error)) << error;
    std::ifstream in(tmp.File("table.csv"));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "a,b");

    struct Case {
        std::string path;
        const char* why;
    };
    const Case cases[] = {
        {tmp.File("no-such-folder/table.csv"), "No such file or directory"},
        {tmp.path.string(), "Is a directory"},
        {"/dev/full", "No space left on device"},  // fails only when the written text is flushed
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a message left from the one before cannot satisfy the
        // checks.
        error.clear();
        EXPECT_FALSE(fruitcup::WriteTextFile(c.path, "a,b\n", error)) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        // The message has to carry the system's own reason as well as the path.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}
