/*
 * Turns drawing requests into a flat list of plain records, and later walks that list to issue the
 * SDL calls. Recording touches no renderer: rectangles, colours and texture addresses go into
 * commands_, while triangles put their vertices and indices in two shared arrays that a command
 * refers to by offset. Replay leaves the list unchanged, so it can run again while the textures
 * live. Equality compares the three arrays as raw bytes.
 */
#include "engine/backends/sdl/DrawCommands.h"

#include <SDL.h>

#include <cstring>

namespace engine {
namespace {

std::array<int, 4> RectOf(const SDL_Rect& r) {
    return {r.x, r.y, r.w, r.h};
}
SDL_Rect ToRect(const std::array<int, 4>& r) {
    return {r[0], r[1], r[2], r[3]};
}

// Only a difference between two readings means something. operator== does not look at this count,
// so a caller has to compare the readings itself. It is a plain integer, so threads must not
// change it at the same time.
std::uint64_t texturesMadeOrDropped = 0;

}  // namespace

void NoteTextureMadeOrDropped() {
    ++texturesMadeOrDropped;
}
std::uint64_t TexturesMadeOrDropped() {
    return texturesMadeOrDropped;
}

void DrawCommands::Clear() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
}

// With no rectangle, rect stays all zero and hasRect false, so two such calls compare equal byte
// for byte; Replay then passes null to SDL rather than the zero rectangle.
void DrawCommands::SetViewport(const SDL_Rect* rect) {
    Command& c = commands_.emplace_back();
    c.op = Op::Viewport;
    c.hasRect = rect != nullptr;
    if (rect) c.rect = RectOf(*rect);
}

void DrawCommands::SetClip(const SDL_Rect* rect) {
    Command& c = commands_.emplace_back();
    c.op = Op::Clip;
    c.hasRect = rect != nullptr;
    if (rect) c.rect = RectOf(*rect);
}

void DrawCommands::ClearTo(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Command& c = commands_.emplace_back();
    c.op = Op::Clear;
    c.color = {r, g, b, a};
}

void DrawCommands::Fill(const SDL_Rect& rect, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                        std::uint8_t a) {
    Command& c = commands_.emplace_back();
    c.op = Op::Fill;
    c.rect = RectOf(rect);
    c.color = {r, g, b, a};
}

// Recorded through CopyEx with no turn, centre or flip, then relabelled, so that both kinds fill
// the same fields. The opaque flag survives only at alpha 255: a solid texture drawn at alpha 128
// still has to be blended with what lies below.
void DrawCommands::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, std::uint8_t r,
                        std::uint8_t g, std::uint8_t b, std::uint8_t alpha, bool opaque) {
    CopyEx(texture, src, dst, 0, nullptr, 0, r, g, b, alpha);
    commands_.back().op = Op::Copy;
    commands_.back().opaque = opaque && alpha == 255;
}

void DrawCommands::CopyEx(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, double degrees,
                          const SDL_FPoint* centre, int flip, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                          std::uint8_t alpha) {
    Command& c = commands_.emplace_back();
    c.op = Op::CopyEx;
    c.texture = texture;
    c.hasRect = src != nullptr;
    if (src) c.rect = RectOf(*src);
    c.dst = {dst.x, dst.y, dst.w, dst.h};
    c.degrees = degrees;
    c.hasCentre = centre != nullptr;
    if (centre) c.centre = {centre->x, centre->y};
    c.flip = static_cast<std::uint8_t>(flip);
    c.color = {r, g, b, alpha};
}

void DrawCommands::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    Command& c = commands_.emplace_back();
    c.op = Op::Geometry;
    c.texture = texture;
    // Offsets, not pointers, since both arrays may move as they grow. With 4 vertices and 6
    // indices already stored, a triangle gets first 4, count 3, firstIndex 6 and indexCount 3.
    c.first = static_cast<std::uint32_t>(vertices_.size());
    c.count = static_cast<std::uint32_t>(vertexCount);
    c.firstIndex = static_cast<std::uint32_t>(indices_.size());
    c.indexCount = static_cast<std::uint32_t>(indexCount);
    for (int i = 0; i < vertexCount; ++i) {
        const SDL_Vertex& v = vertices[i];
        vertices_.push_back({{v.position.x, v.position.y},
                             {v.color.r, v.color.g, v.color.b, v.color.a},
                             {v.tex_coord.x, v.tex_coord.y}});
    }
    // Indices are kept as given, counted from this call's own first vertex. Adding c.first here
    // would break Replay, which hands SDL an array starting at that vertex.
    indices_.insert(indices_.end(), indices, indices + indexCount);
}

// The order matters: viewport and clip stay in force on the renderer until a later command changes
// them, and SDL takes the clip relative to the viewport. Recorded textures must still exist, since
// only their addresses were kept.
void DrawCommands::Replay(SDL_Renderer* renderer) const {
    for (const Command& c : commands_) {
        switch (c.op) {
            case Op::Viewport: {
                SDL_Rect r = ToRect(c.rect);
                SDL_RenderSetViewport(renderer, c.hasRect ? &r : nullptr);
                break;
            }
            case Op::Clip: {
                SDL_Rect r = ToRect(c.rect);
                SDL_RenderSetClipRect(renderer, c.hasRect ? &r : nullptr);
                break;
            }
            case Op::Clear:
                SDL_SetRenderDrawColor(renderer, c.color[0], c.color[1], c.color[2], c.color[3]);
                SDL_RenderClear(renderer);
                break;
            case Op::Fill: {
                SDL_Rect r = ToRect(c.rect);
                SDL_SetRenderDrawColor(renderer, c.color[0], c.color[1], c.color[2], c.color[3]);
                SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
                SDL_GetRenderDrawBlendMode(renderer, &blend);
                // Blending is switched off for this fill alone and the renderer's own mode is put
                // back, so later translucent fills still blend. The opaque copy below does the
                // same with the texture's mode.
                if (c.color[3] == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(renderer, &r);
                if (c.color[3] == 255) SDL_SetRenderDrawBlendMode(renderer, blend);
                break;
            }
            case Op::Copy:
            case Op::CopyEx: {
                SDL_Rect src = ToRect(c.rect);
                SDL_FRect dst{c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
                SDL_FPoint centre{c.centre[0], c.centre[1]};
                SDL_SetTextureColorMod(c.texture, c.color[0], c.color[1], c.color[2]);
                SDL_SetTextureAlphaMod(c.texture, c.color[3]);
                if (c.op == Op::Copy) {
                    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
                    if (c.opaque) {
                        SDL_GetTextureBlendMode(c.texture, &blend);
                        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
                    }
                    SDL_RenderCopyF(renderer, c.texture, c.hasRect ? &src : nullptr, &dst);
                    if (c.opaque) SDL_SetTextureBlendMode(c.texture, blend);
                } else {
                    SDL_RenderCopyExF(renderer, c.texture, c.hasRect ? &src : nullptr, &dst, c.degrees,
                                      c.hasCentre ? &centre : nullptr, static_cast<SDL_RendererFlip>(c.flip));
                }
                break;
            }
            case Op::Geometry: {
                // The fans drawn are small; a larger one is drawn from a list of its own.
                constexpr std::size_t kOnStack = 64;
                std::array<SDL_Vertex, kOnStack> local{};
                std::vector<SDL_Vertex> large;
                SDL_Vertex* out = local.data();
                // Up to 64 vertices use the stack array; 65 or more allocate. The vector is
                // declared outside this block because out points into it until SDL_RenderGeometry
                // returns.
                if (c.count > kOnStack) {
                    large.resize(c.count);
                    out = large.data();
                }
                for (std::uint32_t i = 0; i < c.count; ++i) {
                    const Vertex& v = vertices_[c.first + i];
                    out[i] = {{v.position[0], v.position[1]},
                              {v.color[0], v.color[1], v.color[2], v.color[3]},
                              {v.texCoord[0], v.texCoord[1]}};
                }
                if (c.texture) {
                    SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(c.texture, 255);
                }
                SDL_RenderGeometry(renderer, c.texture, out, static_cast<int>(c.count),
                                   indices_.data() + c.firstIndex, static_cast<int>(c.indexCount));
                break;
            }
        }
    }
}

namespace {

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

bool DrawCommands::operator==(const DrawCommands& other) const {
    return SameBytes(commands_, other.commands_) && SameBytes(vertices_, other.vertices_) &&
           SameBytes(indices_, other.indices_);
}

}  // namespace engine
