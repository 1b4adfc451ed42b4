// Points the designer data folder somewhere for a while, and puts the folder before it back on
// every way out of a test (a failed ASSERT returns early; the destructor still runs).
#pragma once

#include <string>
#include <utility>

#include "engine/data/Template.h"

namespace fruitcup::test {

class ResourceRoot {
  public:
    /// Remembers the folder in use and changes nothing yet (see Set).
    ResourceRoot() : previous_(engine::Resources::Root()) {}
    explicit ResourceRoot(std::string folder) : ResourceRoot() { Set(std::move(folder)); }
    ~ResourceRoot() { engine::Resources::SetRoot(previous_); }
    ResourceRoot(const ResourceRoot&) = delete;
    ResourceRoot& operator=(const ResourceRoot&) = delete;

    /// Reads designer data from `folder` from now on (the template cache starts again).
    void Set(std::string folder) { engine::Resources::SetRoot(std::move(folder)); }
    [[nodiscard]] const std::string& Previous() const { return previous_; }

  private:
    std::string previous_;
};

}  // namespace fruitcup::test
