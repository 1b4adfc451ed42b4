// The cheapest frame loop the desktop game could have: the same kind of window and renderer as
// the SDL backend makes, cleared and presented 60 times a second and paced the same way (vsync
// when the display holds the rate, else sleeping until the next frame is due), and nothing
// drawn. Its CPU use is the yardstick the game's loop is measured against (docs/performance.md).
//   fruitcup-empty-loop [seconds]      (default: until closed, SIGINT or SIGTERM)
#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/backends/sdl/ThreadTimes.h"

namespace {

// Starts SDL, settles once whether presenting alone will hold the frame rate, then loops until a
// quit event, a signal or the time limit. Each turn drains events, clears, presents, checks the
// limit and, where vsync does not do the waiting, sleeps until a deadline kept in
// performance-counter ticks. Thread readings on either side of the loop give the CPU report
// printed at the end, so start-up and teardown stay out of it.
volatile std::sig_atomic_t g_stop = 0;
// Only sets the flag, which a signal handler may do at any point; the loop sees it at its next
// turn and leaves through the normal report and clean-up.
void OnSignal(int) {
    g_stop = 1;
}

constexpr int kTargetRate = 60;

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 0;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Must come before SDL_Init, or SDL may install its own SIGINT and SIGTERM handling.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    bool software =
        driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
    if (software) {
        SDL_SetHint(SDL_HINT_VIDEO_EXTERNAL_CONTEXT, "1");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "fruitcup-empty-loop: cannot start SDL video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Empty loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450,
                                          800, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = nullptr;
    if (window && !software)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Serves both the offscreen or dummy drivers and a display whose accelerated renderer could
    // not be made.
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "fruitcup-empty-loop: cannot open a window and renderer: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_RendererInfo info{};
    // Vsync was only requested, so the renderer is asked what it really got.
    bool vsync = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    // A 60 Hz display passes, but a 144 Hz one would run the loop too fast, so it is paced by
    // sleeping; so is an unknown rate, reported as 0.
    bool vsyncHolds = vsync && display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
                      mode.refresh_rate > 0 && mode.refresh_rate <= kTargetRate + 5;

    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t period = frequency / kTargetRate;
    const std::uint64_t start = SDL_GetPerformanceCounter();
    const engine::ThreadLook threadsBefore = engine::LookAtThreads();
    std::uint64_t nextFrameAt = start;
    std::uint64_t frames = 0;
    bool quit = false;
    while (!quit && !g_stop) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) quit = true;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        ++frames;
        std::uint64_t now = SDL_GetPerformanceCounter();
        // Tested after presenting, so even a tiny limit gives one frame; 0 means no limit.
        if (seconds > 0 && static_cast<double>(now - start) / static_cast<double>(frequency) >= seconds)
            break;
        if (vsyncHolds) continue;
        // Counted from the last deadline, not from now, so late wake-ups don't add up.
        nextFrameAt += period;
        if (now >= nextFrameAt) {
            // With a period of 16.7 ms, a frame 10 ms late keeps its deadline and the next wait is
            // shorter; one 50 ms late restarts from now instead of rushing out the missed frames.
            if (now - nextFrameAt > period) nextFrameAt = now;
            continue;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(nextFrameAt - now) /
                                                                  static_cast<double>(frequency)));
    }
    double elapsed =
        static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency);
    const engine::ThreadLook threadsAfter = engine::LookAtThreads();
    std::printf("%llu frames in %.1f s: %.1f a second\n", static_cast<unsigned long long>(frames), elapsed,
                elapsed > 0 ? static_cast<double>(frames) / elapsed : 0.0);
    for (const std::string& line : engine::ThreadReport(threadsBefore, threadsAfter, elapsed))
        std::printf("frame loop, %s\n", line.c_str());
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
