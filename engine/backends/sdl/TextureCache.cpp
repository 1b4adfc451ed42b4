/*
 * Turns image files into renderer textures and hands the same texture out on later requests. Get
 * looks in the entries first, then among the failed names, and only then calls Load, which reads
 * the file, converts its pixels, checks them for transparency and uploads them. The cache owns the
 * textures, so Clear invalidates pointers that Get returned earlier.
 */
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
    // Setting bit 0x20 lowers an ASCII capital: 'S' (0x53) becomes 's' (0x73), so ".SVG" and
    // ".svg" both match.
    return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 's' && (ext[2] | 0x20) == 'v' &&
           (ext[3] | 0x20) == 'g';
}

SDL_Surface* RasteriseSvg(const std::string& path, int width, int height) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    // The loader leaves the stream open, so it is closed here whether or not rasterising worked.
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, std::max(width, 1), std::max(height, 1));
    SDL_RWclose(rw);
    return surface;
}

TextureCache::~TextureCache() {
    // Must run while the renderer still exists, because SDL_DestroyRenderer frees its textures
    // itself.
    Clear();
}

void TextureCache::Clear() {
    for (auto& [key, entry] : entries_) {
        if (entry.texture) {
            SDL_DestroyTexture(entry.texture);
            NoteTextureMadeOrDropped();
        }
    }
    entries_.clear();
    failed_.clear();
}

SDL_Texture* TextureCache::Get(std::string_view file, int width, int height, bool* opaque) {
    bool svg = IsSvgFile(file);
    if (!svg) width = height = 0;  // one texture per bitmap, whatever the size drawn
    // A negative side becomes 0 here and is raised to 1 pixel in RasteriseSvg.
    width = std::clamp(width, 0, kMaxSide);
    height = std::clamp(height, 0, kMaxSide);
    // Set before the look-up so that both failure returns leave it false.
    if (opaque) *opaque = false;
    auto it = entries_.find(KeyView{file, width, height});
    if (it == entries_.end()) {
        if (failed_.find(file) != failed_.end()) return nullptr;
        Entry entry = Load(file, width, height);
        if (!entry.texture) {
            failed_.emplace(file);
            return nullptr;
        }
        it = entries_.emplace(Key{std::string(file), width, height}, entry).first;
    }
    if (opaque) *opaque = it->second.opaque;
    return it->second.texture;
}

namespace {

// Whether every pixel of `surface` has full alpha (a format without alpha always has).
bool AllOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (!f->Amask) return true;
    // Pixels are read as 32-bit values below; other sizes, or a failed lock, count as not opaque.
    if (f->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        // The pitch is in bytes and may exceed the row's pixels, so the row's start is found
        // through a byte pointer.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

}  // namespace

TextureCache::Entry TextureCache::Load(std::string_view file, int width, int height) {
    ++loads_;
    std::string name(file);
    // Only the text is tested, so a name like "a..b.png" is refused too. Get then records it as
    // failed.
    if (file.empty() || file.front() == '/' || file.find("..") != std::string_view::npos) {
        LogError("sprite image \"" + name + "\" is not a path inside the data folder");
        return {};
    }
    std::string path = Resources::Root() + "/" + name;
    SDL_Surface* surface = nullptr;
    if (IsSvgFile(file)) {
        surface = RasteriseSvg(path, width, height);
    } else {
        surface = IMG_Load(path.c_str());
    }
    if (!surface) {
        LogError("cannot load sprite image " + name + ": " + IMG_GetError());
        return {};
    }
    // ARGB8888 is what every renderer takes and what window surfaces are made of, so the
    // software renderer copies texels without converting them each time.
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // If the conversion fails, the surface stays in its own format and is still uploaded.
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    // Has to come before the surface is freed, as the pixels are read from it.
    bool opaque = AllOpaque(surface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    NoteTextureMadeOrDropped();
    if (!texture) {
        LogError("cannot make a texture of " + name + ": " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return {texture, opaque};
}

}  // namespace engine
