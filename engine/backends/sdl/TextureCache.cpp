#include "engine/backends/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/backends/sdl/DrawCommands.h"
#include "engine/core/Log.h"
#include "engine/data/Template.h"

namespace engine {

bool IsSvgFile(std::string_view file) {
    if (file.size() < 4) return false;
    std::string_view ext = file.substr(file.size() - 4);
    return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 's' && (ext[2] | 0x20) == 'v' &&
           (ext[3] | 0x20) == 'g';
}

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
    for (auto& [key, texture] : entries_) {
        if (texture) {
            SDL_DestroyTexture(texture);
            NoteTextureMadeOrDropped();
        }
    }
    entries_.clear();
    failed_.clear();
}

SDL_Texture* TextureCache::Get(std::string_view file, int width, int height) {
    bool svg = IsSvgFile(file);
    if (!svg) width = height = 0;  // one texture per bitmap, whatever the size drawn
    width = std::clamp(width, 0, kMaxSide);
    height = std::clamp(height, 0, kMaxSide);
    auto it = entries_.find(KeyView{file, width, height});
    if (it != entries_.end()) return it->second;
    if (failed_.find(file) != failed_.end()) return nullptr;
    SDL_Texture* texture = Load(file, width, height);
    if (texture) entries_.emplace(Key{std::string(file), width, height}, texture);
    else failed_.emplace(file);
    return texture;
}

SDL_Texture* TextureCache::Load(std::string_view file, int width, int height) {
    ++loads_;
    std::string name(file);
    if (file.empty() || file.front() == '/' || file.find("..") != std::string_view::npos) {
        LogError("sprite image \"" + name + "\" is not a path inside the data folder");
        return nullptr;
    }
    std::string path = Resources::Root() + "/" + name;
    SDL_Surface* surface = nullptr;
    if (IsSvgFile(file)) {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (rw) surface = IMG_LoadSizedSVG_RW(rw, std::max(width, 1), std::max(height, 1));
        if (rw) SDL_RWclose(rw);
    } else {
        surface = IMG_Load(path.c_str());
    }
    if (!surface) {
        LogError("cannot load sprite image " + name + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    NoteTextureMadeOrDropped();
    if (!texture) {
        LogError("cannot make a texture of " + name + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace engine
