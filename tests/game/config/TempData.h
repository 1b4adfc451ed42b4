// A scratch data folder for tests: made empty (or as a copy of parts of the real data) and
// removed again at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "engine/data/Record.h"

namespace fruitcup::test {

class TempData {
  public:
    TempData() {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("fruitcup-config-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~TempData() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TempData(const TempData&) = delete;
    TempData& operator=(const TempData&) = delete;

    [[nodiscard]] std::string Dir() const { return dir_.string(); }

    /// Copies these folders of the real data (relative to its root) into the scratch folder.
    void CopyFrom(const std::string& dataDir, std::initializer_list<const char*> folders) {
        for (const char* folder : folders)
            std::filesystem::copy(std::filesystem::path(dataDir) / folder, dir_ / folder,
                                  std::filesystem::copy_options::recursive);
    }
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative, std::ios::binary) << text;
    }
    void Remove(const std::string& relative) { std::filesystem::remove(dir_ / relative); }
    [[nodiscard]] std::string Read(const std::string& relative) const {
        std::ifstream in(dir_ / relative, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    [[nodiscard]] engine::Json ReadJson(const std::string& relative) const {
        return engine::Json::parse(Read(relative), nullptr, false);
    }
    void WriteJson(const std::string& relative, const engine::Json& json) { Write(relative, json.dump(2)); }

  private:
    std::filesystem::path dir_;
};

}  // namespace fruitcup::test
