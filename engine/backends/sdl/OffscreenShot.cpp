#include "engine/backends/sdl/OffscreenShot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/backends/sdl/Fonts.h"
#include "engine/backends/sdl/Letterbox.h"
#include "engine/backends/sdl/SceneDrawer.h"
#include "engine/backends/sdl/TextureCache.h"
#include "engine/data/Template.h"

namespace engine {
namespace {

// The one offscreen picture of the process: a surface the software renderer draws into, and
// what drawing needs. Made again only when the screen's size changes.
struct Offscreen {
    bool sdlStarted = false;
    std::unique_ptr<Fonts> fonts;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<SceneDrawer> drawer;
    FrameList frame;  // built for every picture: nothing is left on screen between them

    ~Offscreen() { Release(); }

    void Release() {
        drawer.reset();
        textures.reset();  // textures go before the renderer that made them
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
    }

    bool Start(std::string& error) {
        if (sdlStarted) return true;
        // Without a driver named from outside, never look for a display.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        sdlStarted = true;
        return true;
    }

    bool Make(int width, int height, std::string& error) {
        if (renderer && surface->w == width && surface->h == height) return true;
        Release();
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            error = std::string("out of memory for the picture: ") + SDL_GetError();
            return false;
        }
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) {
            error = std::string("cannot make a software renderer: ") + SDL_GetError();
            Release();
            return false;
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        textures = std::make_unique<TextureCache>(renderer);
        drawer = std::make_unique<SceneDrawer>(renderer, *textures);
        if (fonts) drawer->Ui().SetFonts(fonts.get());
        return true;
    }

    bool LoadFonts(std::string& error) {
        if (fonts) return true;
        auto loaded = std::make_unique<Fonts>();
        if (!loaded->Load(Resources::Root(), error)) return false;
        fonts = std::move(loaded);
        if (drawer) drawer->Ui().SetFonts(fonts.get());
        return true;
    }
};

Offscreen& Picture() {
    static Offscreen picture;
    return picture;
}

bool WritePng(SDL_Surface* surface, const std::string& file, std::string& error) {
    // Written next to the target and renamed over it, so a failed write leaves no broken file.
    std::string temporary = file + ".partial-" + std::to_string(getpid());
    errno = 0;
    bool ok = IMG_SavePNG(surface, temporary.c_str()) == 0;
    // The system's reason names the target, not the temporary file, when there is one.
    if (!ok) error = "cannot write " + file + ": " + (errno != 0 ? std::strerror(errno) : IMG_GetError());
    if (ok && std::rename(temporary.c_str(), file.c_str()) != 0) {
        ok = false;
        error = "cannot write " + file + ": " + std::strerror(errno);
    }
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

}  // namespace

bool RenderSceneToPng(Engine& engine, const std::string& file, std::string& error, int& width, int& height) {
    if (file.empty()) {
        error = "the picture needs a file name";
        return false;
    }
    int w = engine.platform.screen.width, h = engine.platform.screen.height;
    if (w <= 0 || h <= 0 || w > TextureCache::kMaxSide * 2 || h > TextureCache::kMaxSide * 2) {
        error = "the screen is " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels, which cannot be drawn";
        return false;
    }
    Offscreen& picture = Picture();
    if (!picture.Start(error) || !picture.Make(w, h, error) || !picture.LoadFonts(error)) return false;

    // The whole picture is the screen: no bars.
    Letterbox box = Letterbox::Fit(w, h, w, h);
    SDL_Renderer* r = picture.renderer;
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    picture.frame.Build(SceneDrawer::SizeOf(box));
    picture.drawer->Draw(picture.frame, box);
    SDL_RenderFlush(r);
    if (!WritePng(picture.surface, file, error)) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace engine
