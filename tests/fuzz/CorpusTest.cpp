// Every input kept in tests/fuzz/corpus/TARGET (the seeds, and each input that once found a
// fault) goes through its libFuzzer target's entry function, as the fuzzing programs send it.
// A broken rule aborts the program with the finding.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fuzz/targets/FuzzTargets.h"

namespace fruitcup::fuzz {
namespace {

namespace fs = std::filesystem;

}  // namespace

// Test names and messages show the target's name.
void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

namespace {

class FuzzCorpus : public ::testing::TestWithParam<Target> {
  protected:
    void TearDown() override { Reset(); }
};

TEST_P(FuzzCorpus, EveryKeptInputHoldsTheTargetsRules) {
    const Target& target = GetParam();
    const fs::path folder = fs::path(FRUITCUP_TESTS_DIR) / "corpus" / target.name;
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_GE(inputs.size(), 3u) << "the corpus of " << target.name << " is in " << folder;
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        std::ifstream in(input, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace fruitcup::fuzz
