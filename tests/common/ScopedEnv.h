// What the engine reads from outside, changed for one scope: an environment variable, and the
// application name (which the test programs set to the game's at start).
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/AppName.h"

namespace fruitcup::test {

/// Sets an environment variable (or, to "", unsets it) for the life of the object, then puts the
/// old value back.
struct ScopedEnv {
    std::string name;
    std::string old;
    bool had;
    ScopedEnv(std::string n, const std::string& value) : name(std::move(n)) {
        const char* v = std::getenv(name.c_str());
        had = v != nullptr;
        if (had) old = v;
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
};

/// Runs under the application name `name` (none for "") for the life of the object, then puts
/// the old name back. `name` must be one SetAppName accepts.
struct ScopedAppName {
    std::string old = engine::AppName();
    explicit ScopedAppName(std::string_view name) {
        if (name.empty())
            engine::ClearAppName();
        else
            engine::SetAppName(name);
    }
    ~ScopedAppName() {
        if (old.empty())
            engine::ClearAppName();
        else
            engine::SetAppName(old);
    }
    ScopedAppName(const ScopedAppName&) = delete;
    ScopedAppName& operator=(const ScopedAppName&) = delete;
};

}  // namespace fruitcup::test
