/*
 * Turns strings into textures and keeps them, so a text that is drawn again costs one lookup. Get
 * is the way in: on a miss it picks the fonts, and Render then cuts the text into lines, which
 * RenderLine rasterises in software and uploads. Where the main font lacks a glyph, the line is
 * split into runs, and both the measuring and the drawing use that same split so that their widths
 * agree. NextFrame advances the frame counter that Get stamps on each block it returns, and blocks
 * left unstamped for long enough are dropped.
 */
#include "engine/backends/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <utility>

#include "engine/backends/sdl/DrawCommands.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The code point at `text[i]` (UTF-8) and the bytes it takes; a broken sequence is one byte of
// U+FFFD.
std::pair<std::uint32_t, std::size_t> CodePointAt(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    // The lead byte gives the length: 0xE2 >> 4 is 0xE, so three bytes. A continuation byte or one
    // from 0xF8 up gives 0 and is treated as broken.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size()) return {0xFFFD, 1};
    if (n == 1) return {b, 1};
    // The mask keeps the lead byte's payload, 0x0F for three bytes. E2 82 AC gives 2, then 130,
    // then 8364, which is U+20AC.
    std::uint32_t cp = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {0xFFFD, 1};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    return {cp, n};
}

// Lays `src` (white glyphs with coverage in alpha) over `dst` (ARGB8888, white) at (x, y): the
// coverages add as layers of paint do, so glyphs that overlap keep their edges.
void CoverWith(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    // A converted copy belongs to this function and is freed at the end; `src` stays the caller's.
    SDL_Surface* argb = src->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? src
                            : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    SDL_LockSurface(dst);
    SDL_LockSurface(argb);
    for (int row = 0; row < argb->h; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= dst->h) continue;
        // The pitch counts bytes, so the row is found in bytes before the cast to pixels.
        const auto* in =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + row * argb->pitch);
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
        for (int col = 0; col < argb->w; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= dst->w) continue;
            Uint32 a = in[col] >> 24, d = out[tx] >> 24;
            // Half over half gives 128 + 128 * 127 / 255 = 191. The sum cannot pass 255, so the
            // shift below never overflows.
            Uint32 both = a + d * (255 - a) / 255;
            out[tx] = (both << 24) | 0x00FFFFFFu;
        }
    }
    SDL_UnlockSurface(argb);
    SDL_UnlockSurface(dst);
    if (argb != src) SDL_FreeSurface(argb);
}

}  // namespace

// Finds "bold" anywhere in the name in any letter case, so "SemiBold" is Bold too; an empty name
// is Regular.
FontStyle StyleForFontName(std::string_view font) {
    static constexpr std::string_view kBold = "bold";
    auto it = std::search(font.begin(), font.end(), kBold.begin(), kBold.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != font.end() ? FontStyle::Bold : FontStyle::Regular;
}

// Must run while the renderer still exists, since SDL_DestroyRenderer frees the renderer's
// textures itself.
TextCache::~TextCache() {
    Clear();
}

// Lines hold plain texture pointers, so a block has to pass through here before it is erased. Each
// drop is noted, because SdlBackend leaves the old picture on screen only while no texture was
// made or dropped.
void TextCache::Destroy(Block& block) {
    for (Line& line : block.lines) {
        for (SDL_Texture* texture : {line.texture, line.outlineTexture}) {
            if (!texture) continue;
            SDL_DestroyTexture(texture);
            NoteTextureMadeOrDropped();
        }
    }
    block.lines.clear();
}

void TextCache::Clear() {
    for (auto& [key, block] : blocks_) Destroy(block);
    blocks_.clear();
}

void TextCache::NextFrame() {
    ++frame_;
    // The sweep walks the whole map, so it runs on every 60th frame only. An unused block may
    // therefore outlive kKeepFrames by up to 60 frames.
    if (frame_ % 60 != 0) return;
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        if (frame_ - it->second.usedFrame > kKeepFrames) {
            Destroy(it->second);
            it = blocks_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns null for a size of 0 or less or when the main font cannot be had; that result is not
// stored, so the next call tries again. The block stays the cache's and must not be used after
// NextFrame or Clear has dropped it.
const TextCache::Block* TextCache::Get(FontFamily family, FontStyle style, int pixelSize, int wrapWidth,
                                       int outline, std::string_view text) {
    if (pixelSize <= 0) return nullptr;
    // Negative values become 0 before the key is made, so -1 and 0 share one block. Zero means no
    // wrapping, or no outline.
    wrapWidth = std::max(wrapWidth, 0);
    outline = std::max(outline, 0);
    const int f = static_cast<int>(family), st = static_cast<int>(style);
    // The lookup uses a view of the text; the string is copied only on a miss.
    auto it = blocks_.find(KeyView{f, st, pixelSize, wrapWidth, outline, text});
    if (it == blocks_.end()) {
        Faces faces;
        faces.main = fonts_.Get(family, style, pixelSize);
        if (!faces.main) return nullptr;
        if (family != FontFamily::Sans) {
            faces.fallback = fonts_.Get(FontFamily::Sans, style, pixelSize);
            if (faces.fallback == faces.main) faces.fallback = nullptr;  // the display face is missing
        }
        if (outline > 0) {
            faces.outline = outline;
            faces.mainOutline = fonts_.Get(family, style, pixelSize, outline);
            if (faces.fallback)
                faces.fallbackOutline = fonts_.Get(FontFamily::Sans, style, pixelSize, outline);
        }
        // The block is stored before it is rendered and stays even if a line fails, so a failing
        // text is logged once and not on each frame.
        it = blocks_.emplace(Key{f, st, pixelSize, wrapWidth, outline, std::string(text)}, Block{}).first;
        Render(it->second, faces, wrapWidth, text);
    }
    it->second.usedFrame = frame_;
    return &it->second;
}

namespace {

// A stretch of a line set in one font.
struct Run {
    std::string text;
    bool fallback = false;
};

// `text` cut where it changes between the main font and the fallback: a glyph goes to the
// fallback when the main font lacks it and the fallback has it.
std::vector<Run> RunsOf(std::string_view text, TTF_Font* main, TTF_Font* fallback) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < text.size();) {
        auto [cp, n] = CodePointAt(text, i);
        // A glyph that both fonts lack stays with the main font. With only "é" missing there,
        // "café!" becomes three runs: "caf", "é" and "!".
        bool useFallback =
            fallback && !TTF_GlyphIsProvided32(main, cp) && TTF_GlyphIsProvided32(fallback, cp);
        if (runs.empty() || runs.back().fallback != useFallback) runs.push_back({{}, useFallback});
        runs.back().text.append(text.substr(i, n));
        i += n;
    }
    return runs;
}

}  // namespace

TextCache::Line TextCache::RenderLine(const Faces& faces, std::string_view text, int lineHeight) {
    Line line;
    line.height = lineHeight;
    // A blank line gets no texture but keeps its height, so it still takes up room in the block.
    if (text.empty()) return line;
    // White, so that the drawn colour is the vertex colour alone.
    const SDL_Color white{255, 255, 255, 255};
    auto textureOf = [&](SDL_Surface* surface) {
        // The surface stays the caller's to free.
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
        NoteTextureMadeOrDropped();
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    };
    std::vector<Run> runs = RunsOf(text, faces.main, faces.fallback);
    // The common case needs no canvas: the one surface is uploaded as it is, and its own height
    // replaces `lineHeight`.
    if (runs.size() == 1 && !runs[0].fallback && faces.outline == 0) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(faces.main, runs[0].text.c_str(), white);
        if (!surface) {
            LogError(std::string("cannot draw a text: ") + TTF_GetError());
            return line;
        }
        line.texture = textureOf(surface);
        line.width = surface->w;
        line.height = surface->h;
        SDL_FreeSurface(surface);
        return line;
    }

    // Each run rendered on its own and set side by side on the main font's baseline.
    struct Piece {
        SDL_Surface* surface = nullptr;
        int x = 0, y = 0;
    };
    std::vector<Piece> pieces(runs.size());
    int width = 0, ascent = TTF_FontAscent(faces.main);
    for (const Run& run : runs)
        ascent = std::max(ascent, TTF_FontAscent(run.fallback ? faces.fallback : faces.main));
    int height = lineHeight;
    bool ok = true;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        TTF_Font* font = runs[i].fallback ? faces.fallback : faces.main;
        pieces[i].surface = TTF_RenderUTF8_Blended(font, runs[i].text.c_str(), white);
        if (!pieces[i].surface) {
            ok = false;
            break;
        }
        pieces[i].x = width;
        // With ascents of 20 and 24, the first font's pieces move down by 4 and all baselines lie
        // at 24.
        pieces[i].y = ascent - TTF_FontAscent(font);
        width += pieces[i].surface->w;
        height = std::max(height, pieces[i].y + pieces[i].surface->h);
    }
    auto newCanvas = [](int w, int h) {
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // Clear pixels are white too, so linear filtering at glyph edges does not blend in a dark
        // fringe.
        if (canvas) SDL_FillRect(canvas, nullptr, 0x00FFFFFFu);
        return canvas;
    };
    SDL_Surface* canvas = ok && width > 0 ? newCanvas(width, height) : nullptr;
    if (canvas) {
        for (const Piece& p : pieces) CoverWith(canvas, p.surface, p.x, p.y);
        line.texture = textureOf(canvas);
        line.width = width;
        line.height = height;
        SDL_FreeSurface(canvas);
    } else if (ok && width > 0) {
        LogError(std::string("cannot draw a text: ") + SDL_GetError());
    }
    // The outline: each run in its widened font, which renders the same glyphs `outline` pixels
    // in from its edges, so at the run's own place it rings the run in a canvas grown as much.
    const int o = faces.outline;
    if (line.texture && o > 0) {
        // For a 100 × 30 line and an outline of 2 the rim is 104 × 34, and its origin lies 2
        // pixels left of and above the line's.
        SDL_Surface* rim = newCanvas(width + 2 * o, height + 2 * o);
        for (std::size_t i = 0; rim && i < runs.size(); ++i) {
            TTF_Font* font = runs[i].fallback ? faces.fallbackOutline : faces.mainOutline;
            SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, runs[i].text.c_str(), white) : nullptr;
            // A run without an outline font or surface goes without its rim; the text itself still
            // shows.
            if (!s) continue;
            CoverWith(rim, s, pieces[i].x, pieces[i].y);
            SDL_FreeSurface(s);
        }
        if (rim) {
            line.outlineTexture = textureOf(rim);
            SDL_FreeSurface(rim);
        }
    }
    // Reached after a failed run as well; the pieces after it are still null.
    for (Piece& p : pieces)
        if (p.surface) SDL_FreeSurface(p.surface);
    if (!ok) LogError(std::string("cannot draw a text: ") + TTF_GetError());
    return line;
}

void TextCache::Render(Block& block, const Faces& faces, int wrapWidth, std::string_view text) {
    ++renders_;
    block.lineSkip = TTF_FontLineSkip(faces.main);
    block.lineHeight = TTF_FontHeight(faces.main);
    block.outline = faces.outline;

    // Adds up widths run by run, as RenderLine does. The outline is not counted, so it may reach
    // past the wrap width.
    auto widthOf = [&](const std::string& s) {
        int total = 0;
        for (const Run& run : RunsOf(s, faces.main, faces.fallback)) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(run.fallback ? faces.fallback : faces.main, run.text.c_str(), &w, &h) == 0)
                total += w;
        }
        return total;
    };
    auto addLine = [&](const std::string& s) {
        block.lines.push_back(RenderLine(faces, s, block.lineHeight));
    };

    // Paragraphs at '\n'; words at spaces within them.
    std::size_t start = 0;
    // The `<=` gives an empty text one blank line, and "a\n" a second, blank one.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (wrapWidth == 0) {
            addLine(std::string(paragraph));
        } else {
            std::string line;
            std::size_t pos = 0;
            bool any = false;
            while (pos <= paragraph.size()) {
                std::size_t space = paragraph.find(' ', pos);
                if (space == std::string_view::npos) space = paragraph.size();
                std::string_view word = paragraph.substr(pos, space - pos);
                // While the line is empty no space is put before the word, so a wrapped paragraph
                // loses its leading spaces; double spaces inside a line are kept.
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // At a wrap width of 100, if "aaa bbb" measures 90 and "aaa bbb ccc" 140, "ccc"
                // starts the next line. A single word that is too wide is not split and overruns.
                if (!line.empty() && widthOf(candidate) > wrapWidth) {
                    addLine(line);
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                any = true;
                pos = space + 1;
            }
            if (any) addLine(line);
        }
        start = end + 1;
    }
}

}  // namespace engine
