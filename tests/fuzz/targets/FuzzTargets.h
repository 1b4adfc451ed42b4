// The libFuzzer targets: one entry function for each door hostile input comes in by, each taking
// one input the way the game takes it and aborting (after saying why) when something that must
// hold whatever comes in does not. The fuzzing programs (tests/fuzz/targets/LibFuzzerEntry.cpp,
// the `fuzz` preset) call them from libFuzzer; the corpus test replays every kept input through
// them in the normal suite.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fruitcup::fuzz {

/// A stored record: the text as "GameData" and as "RemoteConfigData" in the store, each loaded
/// as the game loads it at start. A record that loads can be played and saved, and reads back
/// as saved.
int StoredRecord(const std::uint8_t* data, std::size_t size);
/// The remote configuration's HTTP answer: a first line "STATUS [RETRY-AFTER]" (or "none ERROR",
/// "canceled"), then the body. Read as a fetch reads it, finished, activated and taken over as
/// the game does; what is kept reads back.
int RemoteAnswer(const std::uint8_t* data, std::size_t size);
/// Designer data: a first line naming a file of the data folder (configuration, settings,
/// Services.json, the asset registry, the scene, a template), then its new text. The data is
/// checked as the programs check it at start; the report stays short and says what is wrong.
int DesignerData(const std::uint8_t* data, std::size_t size);
/// Driver command lines, one a line: each gets one JSON answer line, "ok" first; an error has
/// only ok and error; the clock stays finite.
int DriverLines(const std::uint8_t* data, std::size_t size);

/// Drops what the targets keep between inputs (their drivers, their copy of the data folder),
/// so that another target can run next in the same program.
void Reset();

struct Target {
    const char* name;  ///< also the folder of its corpus, tests/fuzz/corpus/NAME
    int (*run)(const std::uint8_t*, std::size_t);
};
inline constexpr Target kTargets[] = {{"stored_record", StoredRecord},
                                      {"remote_answer", RemoteAnswer},
                                      {"designer_data", DesignerData},
                                      {"driver_lines", DriverLines}};

}  // namespace fruitcup::fuzz
