// One frame's drawing as a list of renderer calls, recorded first and replayed after.
//
// The drawers (SceneDrawer, UiDrawer) record the calls that replay a frame's list
// (engine/render/FrameList.h), and the backend makes them. Whether a frame is drawn at all is the
// frame list's to say (a board where nothing moves costs no drawing); the textures' count of
// made and dropped ones below is the backend's cache version there.
//
// Every call's parameters are stored by value (colour and alpha modulation included), so a
// replay draws exactly what the recording asked for, whatever state the textures were left in.
// The lists keep their storage between frames: recording a frame no larger than an earlier one
// allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_FPoint;
struct SDL_Vertex;

namespace engine {

/// Counts the textures the drawers' caches made or destroyed in this process. Recorded calls
/// name textures by address, and a texture destroyed and another made may share one, so a frame
/// recorded the same as the last is only the same picture when this did not move in between.
void NoteTextureMadeOrDropped();
[[nodiscard]] std::uint64_t TexturesMadeOrDropped();

class DrawCommands {
  public:
    /// Forgets the recorded calls (keeping the storage).
    void Clear();
    [[nodiscard]] std::size_t size() const { return commands_.size(); }
    [[nodiscard]] bool empty() const { return commands_.empty(); }

    /// SDL_RenderSetViewport; none: the whole output.
    void SetViewport(const SDL_Rect* rect);
    /// SDL_RenderSetClipRect; none: no clipping.
    void SetClip(const SDL_Rect* rect);
    /// SDL_RenderClear with this colour.
    void ClearTo(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    /// SDL_RenderFillRect with this colour: blended, or written as it is when opaque (the same
    /// picture, without the software renderer blending every pixel).
    void Fill(const SDL_Rect& rect, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    /// SDL_RenderCopyF of `src` (none: the whole texture) to `dst`, with the texture modulated
    /// by the colour (r, g, b) and `alpha`. A texture known to be `opaque` drawn at full alpha
    /// is copied without blending (the same picture, much cheaper in software).
    void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, std::uint8_t r, std::uint8_t g,
              std::uint8_t b, std::uint8_t alpha, bool opaque = false);
    /// SDL_RenderCopyExF: as Copy, turned `degrees` clockwise about `centre` (none: the middle of
    /// `dst`) and mirrored by `flip` (SDL_RendererFlip bits).
    void CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double degrees,
                const SDL_FPoint* centre, int flip, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                std::uint8_t alpha);
    /// SDL_RenderGeometry of triangles (the texture unmodulated: the vertices carry the colour).
    void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                  int indexCount);

    /// Makes the recorded calls on `renderer`, in order.
    void Replay(SDL_Renderer* renderer) const;

    /// The same calls with the same parameters, bit for bit (textures by identity).
    [[nodiscard]] bool operator==(const DrawCommands& other) const;

  private:
    enum class Op : std::uint8_t { Viewport, Clip, Clear, Fill, Copy, CopyEx, Geometry };
    // Lists are compared byte for byte (a call is the same when its parameters have the same
    // bits), so these have no padding: every byte is a field.
    struct Command {
        SDL_Texture* texture = nullptr;
        double degrees = 0;
        std::array<int, 4> rect{};   // x, y, w, h
        std::array<float, 4> dst{};  // x, y, w, h
        std::array<float, 2> centre{};
        std::uint32_t first = 0, count = 0;            // geometry: vertices
        std::uint32_t firstIndex = 0, indexCount = 0;  // geometry: indices
        std::array<std::uint8_t, 4> color{};           // r, g, b, a (modulation for copies)
        Op op = Op::Fill;
        bool hasRect = false;    // viewport, clip: a rectangle was given; copy: a source one
        bool hasCentre = false;  // copy: a centre was given
        bool opaque = false;     // copy: written over what is below, not blended
        std::uint8_t flip = 0;
        std::array<std::uint8_t, 7> unused{};
    };
    static_assert(sizeof(Command) == 8 + 8 + 16 + 16 + 8 + 16 + 4 + 5 + 7, "Command has padding");
    struct Vertex {
        std::array<float, 2> position{};
        std::array<std::uint8_t, 4> color{};
        std::array<float, 2> texCoord{};
    };
    static_assert(sizeof(Vertex) == 20, "Vertex has padding");

    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
