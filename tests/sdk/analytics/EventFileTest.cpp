// The event line and the event file: typed parameters read back with their types, text that is
// not UTF-8 cannot spoil a line, the writer thread keeps every event in order (past a full ring
// too), a torn last line is skipped by the reader and never runs into the next event.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "sdk/analytics/Event.h"
#include "sdk/analytics/EventFile.h"
#include "tests/common/TempDir.h"

namespace sdk {
namespace {

// Sends events through text and back: AppendEventLine to ParseEventLine for single lines,
// EventFileWriter to ReadEventFile for whole files in a temporary folder. Numbered makes events
// that differ by their int64 "n", and N takes it out again, so comparing "n" with the index shows
// both a lost event and a wrong order. Where events are read back, the last writer's block has
// ended first, because its destruction writes whatever is still waiting.
Event Numbered(int n) {
    return Event{EventSource::Analytics,
                 "tick",
                 {{"n", std::int64_t{n}}, {"half", n / 2.0}, {"tag", std::string("t")}}};
}

// Needs an event that has an int64 "n": the pointer from Find is dereferenced unchecked, and
// std::get throws if the value came back as another type.
std::int64_t N(const Event& e) {
    return std::get<std::int64_t>(e.Find("n")->value);
}

TEST(EventLine, ParametersReadBackWithTheirTypesAndOrder) {
    // Each value breaks under a careless format: 9007199254740993 is 2^53 + 1, which a trip
    // through a double would turn into ...992, and the text holds a quote, a backslash and control
    // characters.
    Event e{EventSource::Attribution,
            "ad_revenue",
            {{"whole", 12.0},
             {"count", std::int64_t{-3}},
             {"text", std::string("a \"q\" \\ \n\t\x01")},
             {"big", std::int64_t{9007199254740993}},
             {"tiny", 1e-300}}};
    std::string line;
    AppendEventLine(e, line);
    // The text parameter contains a newline, which must be escaped, or one event would take up two
    // lines of the file.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // The ".0" is what keeps a whole double apart from an integer in the text.
    EXPECT_NE(line.find("[\"whole\",12.0]"), std::string::npos) << line;
    auto back = ParseEventLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->source, EventSource::Attribution);
    EXPECT_EQ(back->name, "ad_revenue");
    ASSERT_EQ(back->parameters.size(), 5u);
    EXPECT_EQ(std::get<double>(back->parameters[0].value), 12.0) << "a whole double stays a double";
    EXPECT_EQ(std::get<std::int64_t>(back->parameters[1].value), -3);
    EXPECT_EQ(std::get<std::string>(back->parameters[2].value), "a \"q\" \\ \n\t\x01");
    EXPECT_EQ(std::get<std::int64_t>(back->parameters[3].value), 9007199254740993);
    EXPECT_EQ(std::get<double>(back->parameters[4].value), 1e-300);
}

TEST(EventLine, TextThatIsNotUtf8BecomesAReplacementAndTheLineStaysReadable) {
    // 0xff never occurs in UTF-8, the second \xc3 is a lead byte with nothing to lead, and
    // \xed\xa0\x80 encodes a surrogate; \xc3\xa9 is valid and must survive.
    Event e{EventSource::Analytics, "n\xff", {{"p", std::string("caf\xc3\xa9 \xc3 \xed\xa0\x80")}}};
    std::string line;
    AppendEventLine(e, line);
    auto back = ParseEventLine(line);
    ASSERT_TRUE(back) << line;
    EXPECT_EQ(back->name, "n\xef\xbf\xbd");
    // \xef\xbf\xbd is U+FFFD. The lone lead byte gives one, the surrogate gives three, one for
    // each of its bytes.
    EXPECT_EQ(std::get<std::string>(back->parameters[0].value),
              "caf\xc3\xa9 \xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(EventLine, ForeignAndTornLinesAreNotEvents) {
    std::string whole;
    AppendEventLine(Numbered(1), whole);
    // From nothing at all to a line short of only its last character.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, whole.size() / 2, whole.size() - 1})
        EXPECT_FALSE(ParseEventLine(whole.substr(0, cut))) << cut;
    // These three are well-formed JSON, so it is the content that is refused: another "sdk", a
    // parameter with a name but no value, and an array in place of an object.
    EXPECT_FALSE(ParseEventLine(R"({"sdk":"elsewhere","name":"x","params":[]})"));
    EXPECT_FALSE(ParseEventLine(R"({"sdk":"social","name":"x","params":[["a"]]})"));
    EXPECT_FALSE(ParseEventLine("[1,2]"));
}

TEST(EventLine, AnEventHoldsAtMostItsCapacityOfParametersAndRefusesTheRest) {
    Event e{EventSource::Analytics, "full", {}};
    for (std::size_t i = 0; i < ParameterList::kCapacity; ++i)
        EXPECT_TRUE(e.parameters.push_back({"p" + std::to_string(i), std::int64_t(i)}));
    EXPECT_FALSE(e.parameters.push_back({"over", std::int64_t{99}})) << "no room: refused, not added";
    EXPECT_EQ(e.parameters.size(), ParameterList::kCapacity);
    EXPECT_EQ(e.parameters.Refused(), 1u);
    EXPECT_EQ(e.Find("over"), nullptr);
    EXPECT_EQ(std::get<std::int64_t>(e.parameters[ParameterList::kCapacity - 1].value),
              std::int64_t(ParameterList::kCapacity - 1))
        << "the ones that fit are kept in order";

    // A line is read back whole or not at all: one parameter more than an event holds is no event.
    std::string line;
    AppendEventLine(e, line);
    ASSERT_TRUE(ParseEventLine(line).has_value()) << line;
    // Cuts the closing "]}" of the list and the object, adds one parameter and closes both again.
    // This relies on the parameters being the last thing in the line.
    const std::string over = line.substr(0, line.size() - 2) + ",[\"over\",1]]}";
    EXPECT_FALSE(ParseEventLine(over).has_value()) << over;

    e.parameters.clear();
    EXPECT_TRUE(e.parameters.empty());
    EXPECT_EQ(e.parameters.Refused(), 0u);
}

TEST(EventFile, EveryEventIsWrittenInOrderEvenPastAFullRing) {
    fruitcup::test::TempDir dir;
    const std::string path = dir.File("events.jsonl");
    // More than three rings' worth without a pause, so Append has to cope with a ring that is
    // full.
    constexpr int kEvents = 3 * static_cast<int>(EventFileWriter::kRingSize) + 17;
    {
        EventFileWriter writer(path);
        for (int i = 0; i < kEvents; ++i) writer.Append(Numbered(i));
        // Comes before Written, since the writer thread runs behind Append and the count could
        // still lag.
        EXPECT_TRUE(writer.Flush(10));
        EXPECT_EQ(writer.Written(), static_cast<std::uint64_t>(kEvents));
        EXPECT_EQ(writer.TakeError(), "");
        // No Flush follows these five, so only the writer's end can bring them to the file.
        for (int i = kEvents; i < kEvents + 5; ++i) writer.Append(Numbered(i));
    }  // the writer's end writes the rest
    EventFileContents c = ReadEventFile(path);
    ASSERT_TRUE(c.opened);
    EXPECT_EQ(c.skipped, 0u);
    ASSERT_EQ(c.events.size(), static_cast<std::size_t>(kEvents + 5));
    for (int i = 0; i < kEvents + 5; ++i) ASSERT_EQ(N(c.events[static_cast<std::size_t>(i)]), i);
}

// The writer sleeps while nothing is handed over: it neither polls nor loses an event handed
// over as it goes to sleep, and its end still writes what waits.
TEST(EventFile, TheWriterSleepsUntilAnEventComesAndMissesNone) {
    using namespace std::chrono_literals;
    fruitcup::test::TempDir dir;
    const std::string path = dir.File("events.jsonl");
    constexpr int kEvents = 160;
    {
        EventFileWriter writer(path);
        std::this_thread::sleep_for(300ms);
        EXPECT_LE(writer.Wakeups(), 1u) << "a writer with nothing to write woke up anyway";

        // Events handed over one by one, at gaps around the writer's linger, so that many of them
        // come just as it goes to sleep: each is written without a flush asking for it.
        for (int i = 0; i < kEvents; ++i) {
            writer.Append(Numbered(i));
            std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 25000));
            if (i % 40 == 39) {
                const auto until = std::chrono::steady_clock::now() + 5s;
                while (writer.Written() < static_cast<std::uint64_t>(i + 1) &&
                       std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(1ms);
                ASSERT_EQ(writer.Written(), static_cast<std::uint64_t>(i + 1)) << "an event waits unwritten";
            }
        }
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (writer.Written() < kEvents && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(writer.Written(), static_cast<std::uint64_t>(kEvents));

        // Quiet again: after its linger, the writer sleeps.
        std::this_thread::sleep_for(100ms);
        const std::uint64_t settled = writer.Wakeups();
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(writer.Wakeups(), settled);

        // Handed over and then straight to the end: the end writes them.
        for (int i = kEvents; i < kEvents + 3; ++i) writer.Append(Numbered(i));
    }
    EventFileContents c = ReadEventFile(path);
    ASSERT_EQ(c.events.size(), static_cast<std::size_t>(kEvents + 3));
    for (int i = 0; i < kEvents + 3; ++i) ASSERT_EQ(N(c.events[static_cast<std::size_t>(i)]), i);
}

TEST(EventFile, AFlushWakesASleepingWriterAtOnce) {
    using namespace std::chrono_literals;
    fruitcup::test::TempDir dir;
    EventFileWriter writer(dir.File("events.jsonl"));
    std::this_thread::sleep_for(100ms);  // asleep by now
    EXPECT_TRUE(writer.Flush(5)) << "a flush with nothing appended is done at once";
    writer.Append(Numbered(1));
    EXPECT_TRUE(writer.Flush(5));
    EXPECT_EQ(writer.Written(), 1u);
}

TEST(EventFile, ATornLastLineIsSkippedAndTheNextRunStartsOnALineOfItsOwn) {
    fruitcup::test::TempDir dir;
    const std::string path = dir.File("events.jsonl");
    {
        EventFileWriter writer(path);
        for (int i = 0; i < 3; ++i) writer.Append(Numbered(i));
    }
    std::string torn;
    AppendEventLine(Numbered(3), torn);
    // The temporary stream closes at the end of the statement, so the half line, with no line end,
    // is in the file before it is read.
    std::ofstream(path, std::ios::app) << torn.substr(0, torn.size() / 2);  // a crash in mid-line
    EventFileContents c = ReadEventFile(path);
    EXPECT_EQ(c.events.size(), 3u);
    EXPECT_EQ(c.skipped, 1u);
    {
        // Must append, not truncate, and first end the torn line. Otherwise event 4 would be glued
        // to half of event 3 and both would be lost.
        EventFileWriter writer(path);
        writer.Append(Numbered(4));
    }
    c = ReadEventFile(path);
    ASSERT_EQ(c.events.size(), 4u) << "the new event did not run into the torn line";
    EXPECT_EQ(N(c.events[3]), 4);
    EXPECT_EQ(c.skipped, 1u);
}

TEST(EventFile, AFileThatCannotBeOpenedIsReportedNotHidden) {
    fruitcup::test::TempDir dir;
    EventFileWriter writer(dir.File("no-such-folder/events.jsonl"));
    writer.Append(Numbered(1));
    // The result is left unchecked; the failure is read from TakeError instead.
    writer.Flush(5);
    const std::string error = writer.TakeError();
    EXPECT_NE(error.find("cannot open the event file"), std::string::npos) << error;
    EXPECT_EQ(writer.Written(), 0u);
    EXPECT_FALSE(ReadEventFile(dir.File("no-such-folder/events.jsonl")).opened);
}

}  // namespace
}  // namespace sdk
