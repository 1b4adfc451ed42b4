// Textures by image file and pixel size, loaded once and kept until Clear.
//
// SVG files are rasterised at the size asked for (so they stay crisp at any window size);
// other images (PNG) load at their own size whatever size is asked for, and the renderer scales
// them. A file that cannot be loaded is remembered as such, logged once and never read again,
// at any size, so a missing sprite costs no I/O per frame. Looking up a texture already there allocates
// nothing.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class TextureCache {
  public:
    /// The largest texture side made; larger requests are scaled down to fit.
    static constexpr int kMaxSide = 4096;

    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The texture of `file` (relative to Resources::Root()) at `width` × `height` pixels, or
    /// none when it cannot be loaded. Paths that leave the data folder are refused. `opaque`,
    /// when given, is set to whether every pixel of the image is fully opaque.
    SDL_Texture* Get(std::string_view file, int width, int height, bool* opaque = nullptr);
    /// Textures held.
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    /// Image files read so far, failures included.
    [[nodiscard]] std::size_t Loads() const { return loads_; }
    /// Destroys every texture and forgets every failure.
    void Clear();

  private:
    struct Key {
        std::string file;
        int width, height;
    };
    struct KeyView {
        std::string_view file;
        int width, height;
    };
    struct Less {
        using is_transparent = void;
        // Keys and views compare as views, so a look-up by view makes no string.
        template <class K>
        static std::tuple<int, int, std::string_view> Tied(const K& k) {
            return {k.width, k.height, k.file};
        }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return Tied(a) < Tied(b);
        }
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
    };
    Entry Load(std::string_view file, int width, int height);

    SDL_Renderer* renderer_;
    std::map<Key, Entry, Less> entries_;
    std::set<std::string, std::less<>> failed_;  // files that could not be loaded, at any size
    std::size_t loads_ = 0;
};

/// True when `file` names an SVG image (by its extension, in any case).
[[nodiscard]] bool IsSvgFile(std::string_view file);

/// The SVG image at `path` rasterised at `width` × `height` pixels (each at least 1), as the
/// cache makes its textures of it; none when it cannot be read. The caller frees the surface.
[[nodiscard]] SDL_Surface* RasteriseSvg(const std::string& path, int width, int height);

}  // namespace engine
