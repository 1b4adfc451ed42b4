// Every SVG picture the game ships rasterises to the same pixels whatever memory the rasteriser
// is given. A picture that makes SDL_image's rasteriser read memory it never wrote (the dashed
// rounded frame of the test banner once did) comes out differently from one run, build or
// machine to the next, and the screenshots of every screen showing it drift.
//
// Each picture is rasterised twice at each size, with the heap left in two different states
// first: blocks of many sizes filled with 0x00 in one pass and 0xFF in the other, then freed, so
// that the rasteriser's buffers may come from memory holding those bytes. Under glibc, malloc's
// perturb byte is set as well (mallopt(M_PERTURB)), so every block malloc hands out in the pass
// is filled (0x00 in one pass, 0x7F in the other) even when it is new. Other allocators (and
// the sanitizers') ignore the perturb byte and get only the freed blocks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backends/sdl/TextureCache.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fs = std::filesystem;

namespace {

// The window scales the game's pictures are drawn at: the 450 × 800 window of the golden
// pictures, the 720 × 1280 design size and a 1080 × 1920 phone.
constexpr double kScales[] = {450.0 / 720.0, 1.0, 1.5};

// The pixel size the picture declares on its root element (width and height, else its viewBox).
bool NaturalSize(const fs::path& file, double& width, double& height) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    std::smatch root;
    if (!std::regex_search(svg, root, std::regex("<svg[^>]*>"))) return false;
    const std::string tag = root.str();
    std::smatch w, h, box;
    if (std::regex_search(tag, w, std::regex(R"re(\swidth="([0-9.]+)")re")) &&
        std::regex_search(tag, h, std::regex(R"re(\sheight="([0-9.]+)")re"))) {
        width = std::stod(w[1]);
        height = std::stod(h[1]);
        return true;
    }
    if (std::regex_search(tag, box,
                          std::regex(R"re(viewBox="[-0-9.]+[ ,]+[-0-9.]+[ ,]+([0-9.]+)[ ,]+([0-9.]+)")re"))) {
        width = std::stod(box[1]);
        height = std::stod(box[2]);
        return true;
    }
    return false;
}

// Leaves freed blocks of many sizes (small ones for the allocator's caches, large ones for its
// top chunk) holding `fill`, and, under glibc, has every block malloc returns until the end of the
// pass hold `perturbed`. The perturb byte is what finds the faults there: the rasteriser's
// buffers do not reliably land on the freed blocks, and of the bytes tried 0x00 against 0x7F
// (zero against a huge number, whether read as an integer or a float) changed the old banner at
// every size, while 0x00 against 0xA5 (a float just below zero) changed nothing.
class DirtyHeap {
  public:
    DirtyHeap(unsigned char fill, unsigned char perturbed) {
#if defined(__GLIBC__)
        // glibc fills every block malloc returns with the complement of the perturb byte (and
        // every block freed with the byte itself).
        mallopt(M_PERTURB, perturbed ^ 0xFF);
#else
        (void)perturbed;
#endif
        static constexpr std::size_t kSizes[] = {8,   16,  24,  32,   48,   64,   96,   128,   160,   256,
                                                 384, 512, 768, 1024, 2048, 4096, 8192, 16384, 65536, 100000,
                                                 8,   40,  72,  136,  200,  320,  600,  1200,  3000,  30000};
        std::vector<void*> blocks;
        blocks.reserve(4 * std::size(kSizes));
        for (int round = 0; round < 4; ++round) {
            for (std::size_t size : kSizes) {
                void* p = std::malloc(size);
                if (!p) continue;
                std::memset(p, fill, size);
                blocks.push_back(p);
            }
        }
        // Freed from every other block first, so that neighbours are not all merged back.
        for (std::size_t i = 0; i < blocks.size(); i += 2) std::free(blocks[i]);
        for (std::size_t i = 1; i < blocks.size(); i += 2) std::free(blocks[i]);
    }
    ~DirtyHeap() {
#if defined(__GLIBC__)
        mallopt(M_PERTURB, 0);
#endif
    }
    DirtyHeap(const DirtyHeap&) = delete;
    DirtyHeap& operator=(const DirtyHeap&) = delete;
};

// The picture at `path` rasterised at width × height, as ARGB8888 rows without padding; empty
// when it cannot be rasterised.
std::vector<Uint32> Rasterise(const std::string& path, int width, int height) {
    SDL_Surface* surface = engine::RasteriseSvg(path, width, height);
    if (!surface) return {};
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb) return {};
    std::vector<Uint32> pixels(static_cast<std::size_t>(argb->w) * argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * argb->w,
                    static_cast<const Uint8*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch,
                    static_cast<std::size_t>(argb->w) * sizeof(Uint32));
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return pixels;
}

TEST(SvgStabilityTest, EveryShippedPictureRasterisesTheSameWhateverTheHeapHeld) {
    const fs::path data = FRUITCUP_TEST_DATA_DIR;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file() && engine::IsSvgFile(entry.path().string()))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // The sprites and the service stand-ins' sprites are all there.
    ASSERT_GT(files.size(), 50u);
    ASSERT_TRUE(std::any_of(files.begin(), files.end(),
                            [](const fs::path& f) { return f.parent_path().filename() == "sdk"; }));

    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, data).generic_string();
        double width = 0, height = 0;
        ASSERT_TRUE(NaturalSize(file, width, height)) << name << " declares no size on its root element";
        for (double scale : kScales) {
            const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
            const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
            std::vector<Uint32> zeros, ones;
            {
                DirtyHeap dirty(0x00, 0x00);
                zeros = Rasterise(file.string(), w, h);
            }
            {
                DirtyHeap dirty(0xFF, 0x7F);
                ones = Rasterise(file.string(), w, h);
            }
            ASSERT_EQ(zeros.size(), static_cast<std::size_t>(w) * h)
                << name << " at " << w << "x" << h << " cannot be rasterised: " << SDL_GetError();
            ASSERT_EQ(ones.size(), zeros.size()) << name << " at " << w << "x" << h;
            std::size_t differing = 0, first = 0;
            for (std::size_t i = 0; i < zeros.size(); ++i) {
                if (zeros[i] == ones[i]) continue;
                if (differing++ == 0) first = i;
            }
            EXPECT_EQ(differing, 0u) << name << " at " << w << "x" << h << ": " << differing
                                     << " pixel(s) depend on what the heap held, the first at (" << first % w
                                     << ", " << first / w << ")";
        }
    }
}

}  // namespace
