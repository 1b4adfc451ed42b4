#include "engine/backends/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>

#include "engine/backends/sdl/DrawCommands.h"
#include "engine/core/Log.h"

namespace engine {

FontStyle StyleForFontName(std::string_view font) {
    static constexpr std::string_view kBold = "bold";
    auto it = std::search(font.begin(), font.end(), kBold.begin(), kBold.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != font.end() ? FontStyle::Bold : FontStyle::Regular;
}

TextCache::~TextCache() {
    Clear();
}

void TextCache::Destroy(Block& block) {
    for (Line& line : block.lines) {
        if (line.texture) {
            SDL_DestroyTexture(line.texture);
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

const TextCache::Block* TextCache::Get(FontStyle style, int pixelSize, int wrapWidth, std::string_view text) {
    if (pixelSize <= 0) return nullptr;
    wrapWidth = std::max(wrapWidth, 0);
    auto it = blocks_.find(KeyView{static_cast<int>(style), pixelSize, wrapWidth, text});
    if (it == blocks_.end()) {
        if (!fonts_.Get(style, pixelSize)) return nullptr;
        it = blocks_.emplace(Key{static_cast<int>(style), pixelSize, wrapWidth, std::string(text)}, Block{})
                 .first;
        Render(it->second, style, pixelSize, wrapWidth, text);
    }
    it->second.usedFrame = frame_;
    return &it->second;
}

void TextCache::Render(Block& block, FontStyle style, int pixelSize, int wrapWidth, std::string_view text) {
    ++renders_;
    TTF_Font* font = fonts_.Get(style, pixelSize);
    block.lineSkip = TTF_FontLineSkip(font);
    block.lineHeight = TTF_FontHeight(font);

    auto widthOf = [font](const std::string& s) {
        int w = 0, h = 0;
        if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
        return w;
    };
    auto addLine = [&](const std::string& s) {
        Line line;
        line.height = block.lineHeight;
        if (!s.empty()) {
            // White, so that the drawn colour is the vertex colour alone.
            SDL_Surface* surface = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
            if (surface) {
                line.texture = SDL_CreateTextureFromSurface(renderer_, surface);
                NoteTextureMadeOrDropped();
                line.width = surface->w;
                line.height = surface->h;
                SDL_FreeSurface(surface);
                if (line.texture) SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
            } else {
                LogError(std::string("cannot draw a text: ") + TTF_GetError());
            }
        }
        block.lines.push_back(line);
    };

    // Paragraphs at '\n'; words at spaces within them.
    std::size_t start = 0;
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
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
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
