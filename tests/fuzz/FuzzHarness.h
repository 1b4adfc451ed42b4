// The harness both fuzzing programs drive (fruitcup-fuzz and the libFuzzer targets): the rules
// checked on what the game does with an input, the lines the driver targets leave out, and one
// way to stop on a broken rule. Each program says how a finding is reported (SetFindingReport);
// the checks themselves are in FuzzChecks.h.
#pragma once

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/driver/Driver.h"
#include "engine/data/Json.h"
#include "engine/data/Record.h"
#include "game/config/DataValidation.h"
#include "game/session/GameData.h"
#include "tests/fuzz/FuzzChecks.h"

namespace fruitcup::fuzz {

/// Driver lines longer than these are left out: `step` over kMostStepFrames frames, `run` over
/// kMostRunSeconds seconds. scripts/fuzz counts an input over 1 s as a hang, and one input of
/// the driver target holds up to 64 lines; at these limits a whole input of the longest steps
/// stays well inside that second, so a hang it reports is a real one.
inline constexpr double kMostStepFrames = 120;
inline constexpr double kMostRunSeconds = 2;

using FindingReport = void (*)(const std::string& what);
inline FindingReport g_findingReport = nullptr;
/// How the program says what broke before it stops (default: a "fuzz finding:" line).
inline void SetFindingReport(FindingReport report) {
    g_findingReport = report;
}

/// A rule that must hold whatever comes in does not: says so and stops the program.
[[noreturn]] inline void Finding(const std::string& what) {
    if (g_findingReport)
        g_findingReport(what);
    else
        std::cerr << "fuzz finding: " << what.substr(0, 2000) << std::endl;
    std::abort();
}

/// The driver's answer to `line` has the one shape every answer has.
inline void CheckAnswer(std::string_view line, const std::string& answer) {
    if (auto fault = AnswerFault(answer))
        Finding("\"" + std::string(line.substr(0, 200)) + "\": " + *fault + ": " + answer.substr(0, 300));
}

/// Sends a line that must be taken (or, with `ok` false, refused); the answer.
inline engine::Json Expect(Driver& driver, const std::string& line, bool ok = true) {
    const std::string answer = driver.Execute(line);
    CheckAnswer(line, answer);
    engine::Json a = *engine::ParseJson(answer);
    if (a["ok"].get<bool>() != ok)
        Finding("\"" + line.substr(0, 200) + "\" answered " + answer.substr(0, 300));
    return a;
}

/// What loaded can be played.
inline void CheckPlayable(const GameData& d) {
    if (auto fault = PlayableFault(d)) Finding("the loaded record " + *fault + ": " + engine::ToJson(d));
}

/// A record as kept reads back as the same text.
template <class Record>
void CheckReadsBack(const Record& record, const char* what) {
    if (!ReadsBack(record))
        Finding(std::string(what) + " does not read back as saved: " + engine::ToJson(record));
}

/// The designer data check's report stays short.
inline void CheckReport(const DataReport& report) {
    if (auto fault = ReportFault(report)) Finding(*fault);
}

/// The driver's clock (its "state" answer) stays in its range.
inline void CheckClock(const engine::Json& state) {
    if (!state["now"].is_number() ||
        !(std::fabs(state["now"].get<double>()) <= Driver::MAX_CLOCK_SECONDS + 86400.0))
        Finding("the clock left its range: " + state["now"].dump());
}

/// Lines the driver targets do not send: screenshots (they write files; one with a NUL byte is
/// sent, since the driver refuses it before writing) and steps and runs over the limits above.
inline bool TooSlow(std::string_view line) {
    std::string_view l = line;
    while (!l.empty() && (l.front() == ' ' || l.front() == '\t' || l.front() == '\r')) l.remove_prefix(1);
    const std::size_t space = l.find_first_of(" \t");
    const std::string_view name = l.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view{} : l.substr(space + 1);
    if (name == "screenshot") return line.find('\0') == std::string_view::npos;
    if (name != "step" && name != "run") return false;
    CommandArgs a(rest);
    const std::optional<double> n = a.Number(-1e300, 1e300);
    return n && (name == "step" ? *n > kMostStepFrames : *n > kMostRunSeconds);
}

}  // namespace fruitcup::fuzz
