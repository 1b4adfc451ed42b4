// Texts made into textures once: one texture per line, laid out for a font, a pixel size, a
// wrapping width and an outline width, kept while they are drawn.
//
// Lines break at '\n' and, with a wrapping width, between words so that no line is wider (a
// single word wider than that keeps its own line). A text in the display family takes every
// glyph the display face lacks from DejaVu Sans of the same style, set on the same baseline. With
// an outline, each line also gets a second texture: its glyphs widened by the outline width, to
// be drawn under the line in the outline's colour. A text not drawn for kKeepFrames frames is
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
struct _TTF_Font;

namespace engine {

class TextCache {
  public:
    /// Frames a text stays without being drawn.
    static constexpr std::uint64_t kKeepFrames = 300;

    struct Line {
        SDL_Texture* texture = nullptr;  ///< none for an empty line
        int width = 0, height = 0;       ///< pixels
        /// The glyphs widened by the block's outline, `outline` pixels larger than the line on
        /// every side and placed that much up and left of it; none without an outline.
        SDL_Texture* outlineTexture = nullptr;
    };
    struct Block {
        std::vector<Line> lines;
        int lineSkip = 0;    ///< pixels from one line's top to the next's at spacing 1
        int lineHeight = 0;  ///< pixels of one line
        int outline = 0;     ///< pixels the outline reaches past the glyphs
        std::uint64_t usedFrame = 0;
    };

    TextCache(SDL_Renderer* renderer, Fonts& fonts) : renderer_(renderer), fonts_(fonts) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The laid-out text at `pixelSize` with lines at most `wrapWidth` pixels wide (0: no
    /// wrapping), with an outline `outline` pixels wide (0: none), or none when the font cannot
    /// be had.
    const Block* Get(FontFamily family, FontStyle style, int pixelSize, int wrapWidth, int outline,
                     std::string_view text);
    /// The same in DejaVu Sans without an outline.
    const Block* Get(FontStyle style, int pixelSize, int wrapWidth, std::string_view text) {
        return Get(FontFamily::Sans, style, pixelSize, wrapWidth, 0, text);
    }
    /// Starts a new frame: texts not drawn for kKeepFrames frames go (checked now and then).
    void NextFrame();
    [[nodiscard]] std::size_t size() const { return blocks_.size(); }
    /// Texts laid out and rendered so far.
    [[nodiscard]] std::size_t Renders() const { return renders_; }
    void Clear();

  private:
    struct Key {
        int family, style, size, wrap, outline;
        std::string text;
    };
    struct KeyView {
        int family, style, size, wrap, outline;
        std::string_view text;
    };
    struct Less {
        using is_transparent = void;
        // Keys and views compare as views, so a look-up by view makes no string.
        template <class K>
        static std::tuple<int, int, int, int, int, std::string_view> Tied(const K& k) {
            return {k.family, k.style, k.size, k.wrap, k.outline, k.text};
        }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return Tied(a) < Tied(b);
        }
    };
    /// The fonts a text is set in: its own, the one for glyphs its own lacks (or none), and the
    /// same two widened by the outline (none without one).
    struct Faces {
        _TTF_Font* main = nullptr;
        _TTF_Font* fallback = nullptr;
        _TTF_Font* mainOutline = nullptr;
        _TTF_Font* fallbackOutline = nullptr;
        int outline = 0;
    };
    void Render(Block& block, const Faces& faces, int wrapWidth, std::string_view text);
    /// Makes the textures of one line (no line breaks in `text`).
    Line RenderLine(const Faces& faces, std::string_view text, int lineHeight);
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
