// A check shared by the drawing tests: a change to the scene makes the next frame draw the
// picture, and the frame after it, with nothing changed, leaves the picture as it is.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "engine/backends/sdl/SdlBackend.h"

inline ::testing::AssertionResult DrawnOnceThenLeft(engine::SdlBackend& backend, const std::function<void()>& change) {
    std::uint64_t before = backend.FramesDrawn();
    change();
    if (!backend.Step()) return ::testing::AssertionFailure() << "the backend stopped";
    if (backend.FramesDrawn() != before + 1)
        return ::testing::AssertionFailure() << "the frame after the change drew " << backend.FramesDrawn() - before
                                             << " pictures, not one";
    if (!backend.Step()) return ::testing::AssertionFailure() << "the backend stopped";
    if (backend.FramesDrawn() != before + 1)
        return ::testing::AssertionFailure() << "the steady frame after it drew the picture again";
    return ::testing::AssertionSuccess();
}
