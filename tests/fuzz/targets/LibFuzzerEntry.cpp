// libFuzzer's entry for one target, named at compile time (FRUITCUP_FUZZ_TARGET).
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "tests/fuzz/targets/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The game's log lines about damaged input come by the thousand.
    engine::SetLogSink([](engine::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fruitcup::fuzz::FRUITCUP_FUZZ_TARGET(data, size);
}
