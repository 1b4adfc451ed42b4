// Texts made into textures once: one texture per line, laid out for a font, a pixel size and a
// wrapping width, kept while they are drawn.
//
// Lines break at '\n' and, with a wrapping width, between words so that no line is wider (a
// single word wider than that keeps its own line). A text not drawn for kKeepFrames frames is
// dropped at the next sweep, so changing texts (a countdown) do not pile up. Looking up a text
// already there allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/backends/sdl/Fonts.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class TextCache {
  public:
    /// Frames a text stays without being drawn.
    static constexpr std::uint64_t kKeepFrames = 300;

    struct Line {
        SDL_Texture* texture = nullptr;  ///< none for an empty line
        int width = 0, height = 0;       ///< pixels
    };
    struct Block {
        std::vector<Line> lines;
        int lineSkip = 0;    ///< pixels from one line's top to the next's at spacing 1
        int lineHeight = 0;  ///< pixels of one line
        std::uint64_t usedFrame = 0;
    };

    TextCache(SDL_Renderer* renderer, Fonts& fonts) : renderer_(renderer), fonts_(fonts) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The laid-out text at `pixelSize` with lines at most `wrapWidth` pixels wide (0: no
    /// wrapping), or none when the font cannot be had.
    const Block* Get(FontStyle style, int pixelSize, int wrapWidth, std::string_view text);
    /// Starts a new frame: texts not drawn for kKeepFrames frames go (checked now and then).
    void NextFrame();
    [[nodiscard]] std::size_t size() const { return blocks_.size(); }
    /// Texts laid out and rendered so far.
    [[nodiscard]] std::size_t Renders() const { return renders_; }
    void Clear();

  private:
    struct Key {
        int style, size, wrap;
        std::string text;
    };
    struct KeyView {
        int style, size, wrap;
        std::string_view text;
    };
    struct Less {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::tie(a.style, a.size, a.wrap, a.text) < std::tie(b.style, b.size, b.wrap, b.text);
        }
    };
    void Render(Block& block, FontStyle style, int pixelSize, int wrapWidth, std::string_view text);
    static void Destroy(Block& block);

    SDL_Renderer* renderer_;
    Fonts& fonts_;
    std::map<Key, Block, Less> blocks_;
    std::uint64_t frame_ = 0;
    std::size_t renders_ = 0;
};

/// The font style a text's font name asks for: names with "Bold" in them are bold.
[[nodiscard]] FontStyle StyleForFontName(std::string_view font);

}  // namespace engine
