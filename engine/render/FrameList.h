// One frame's picture as a list, made once for every backend: the desktop's drawers
// (backends/sdl) and the page's (backends/web) only replay it.
//
// How a change reaches the screen (docs/drawing.md):
//   1. game code changes something drawn through its setter, which bumps the scene's draw
//      version (Scene::DrawVersion); live particles, running animators and fades bump it too;
//   2. the backend's draw step asks Prepare whether the draw version, its cache version or the
//      picture's size moved (or a redraw is forced);
//   3. when none did, nothing is built and the backend draws and presents nothing;
//   4. else the list is built (Build), once for every backend;
//   5. when it differs from the last, the backend replays it: SceneDrawer/UiDrawer into SDL
//      calls, WebDrawer into the page's canvas calls.
//
// What the list holds, in drawing order (later items cover earlier ones):
//   - the main camera's background colour over the whole picture;
//   - for each camera by depth: its sprites from the RenderQueue, with the particle effects it
//     sees woven in by sorting order (an effect is drawn after the sprites of its own order and
//     before those of higher orders), then the UI items whose canvas renders through it;
//   - the overlay UI items (no camera, or a camera that is not drawing).
// Sprites and particles are placed in output pixels (y down): their rectangle before turning,
// the turning centre inside it, the turn (degrees counter-clockwise, as the world turns), the
// flips and the tint; a sprite cut to a mask carries the mask's outline in output pixels.
// UI items carry a copy of their draw item (texts in the list's own storage) with their masks
// already resolved: the clip rectangle (output pixels, inside the picture) where they may draw,
// and the rectangle a cut-out leaves out. Items that cannot show (no alpha, too small, hidden
// mask shapes, clipped away) are not in the list.
//
// The safety net: with checking on (the test programs, or SetChecking), a frame that the versions say
// is unchanged is built all the same and compared with the last list; a difference is reported
// (ReportUnbumped, by default to the log and then abort) with the names of the objects whose
// drawing changed without a version bump.
//
// Per frame: building allocates nothing once the list has held its largest frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Component;
class ParticleEffect;
struct Sprite;

/// The picture a list is made for: `width` × `height` output pixels showing the logical screen.
struct FrameSize {
    int width = 0, height = 0;
    int logicalWidth = 0, logicalHeight = 0;
    bool operator==(const FrameSize&) const = default;
};

enum class FrameItemKind : std::uint8_t { Background, Sprite, Particle, Ui };

struct FrameItem {
    FrameItemKind kind = FrameItemKind::Sprite;
    bool flipX = false, flipY = false;
    /// What drew it: the renderer, the effect, the graphic, or the main camera for the background.
    const Component* source = nullptr;
    // Background: `color` over the whole picture. Sprite and particle: the rest.
    Color color{};
    const Sprite* sprite = nullptr;
    float x = 0, y = 0, w = 0, h = 0;            // output pixels, y down, before turning
    float cx = 0, cy = 0;                        // the turning centre (the pivot), from (x, y)
    float rotation = 0;                          // degrees counter-clockwise
    std::uint32_t maskFirst = 0, maskCount = 0;  // the mask's outline in MaskPoints(); 0: none
    std::uint32_t ui = 0;                        // Ui: its entry in Ui()
    bool operator==(const FrameItem&) const = default;
};

struct FrameUi {
    UiDrawItem item;  // its strings point into the list's own storage
    bool clipped = false;
    std::array<int, 4> clip{};  // x, y, w, h in output pixels, inside the picture
    bool cutOut = false;        // drawn outside `cutOutRect` only (logical pixels, y up)
    UiRect cutOutRect{};
    bool operator==(const FrameUi&) const = default;
};

class FrameList {
  public:
    FrameList();

    /// Whether the picture may differ from the last one built: false when the scene's draw
    /// version, `cacheVersion` (the backend's: textures, texts, images) and the size are the
    /// same as at the last Build and `force` is not set. With checking
    /// on, such a frame is built and compared all the same (a difference is reported).
    /// True: call Build.
    [[nodiscard]] bool Prepare(const FrameSize& size, std::uint64_t cacheVersion, bool force);
    /// Makes the list of what the current engine's scene shows now for `size`. Returns whether
    /// it differs from the last one built (always true after Invalidate or on a new size).
    bool Build(const FrameSize& size);
    /// The backend drew the list; `cacheVersion` is its cache version after drawing.
    void Drawn(std::uint64_t cacheVersion);
    /// The next Prepare says the picture moved (the window lost it, a forced redraw).
    void Invalidate() { valid_ = false; }

    [[nodiscard]] const std::vector<FrameItem>& Items() const { return items_; }
    [[nodiscard]] const std::vector<FrameUi>& Ui() const { return ui_; }
    [[nodiscard]] const FrameUi& UiOf(const FrameItem& item) const { return ui_[item.ui]; }
    [[nodiscard]] const Vec2* MaskPoints(const FrameItem& item) const {
        return points_.data() + item.maskFirst;
    }
    [[nodiscard]] const FrameSize& Size() const { return size_; }
    /// The UI laid out for this frame (all its items, before filtering).
    [[nodiscard]] const UiDrawList& UiList() const { return list_; }
    /// Lists built so far (each Build), and frames the versions said were unchanged.
    [[nodiscard]] std::uint64_t Builds() const { return builds_; }
    [[nodiscard]] std::uint64_t Skipped() const { return skipped_; }

    /// The safety net for this list; new lists take CheckingByDefault.
    void SetChecking(bool on) { checking_ = on; }
    [[nodiscard]] bool Checking() const { return checking_; }
    /// Whether new lists check, for the process: at first the app's environment variable
    /// FRAME_CHECK (FRUITCUP_FRAME_CHECK=1, which the test programs set for themselves and what
    /// they start), then this (the driver's and the desktop game's --frame-check).
    static void SetCheckingByDefault(bool on);
    [[nodiscard]] static bool CheckingByDefault();
    /// What a difference found by the safety net is reported to; none: the log, then abort.
    static void SetUnbumpedHandler(std::function<void(const std::string&)> handler);

    /// Where the scene's draw version comes from (none: unknown, every frame is built and
    /// compared). At first the current engine's Scene::DrawVersion; tests may set their own.
    static void SetDrawVersionSource(std::uint64_t (*source)());
    [[nodiscard]] static bool HasDrawVersionSource();
    [[nodiscard]] static std::uint64_t (*DrawVersionSource())();

  private:
    static constexpr std::size_t kRoomItems = 1024, kRoomUi = 512, kRoomPoints = 256, kRoomCharacters = 16384;
    void AddSprites(const Camera& camera);
    void AddSprite(FrameItemKind kind, const Component* source, const Sprite& sprite, Vec3 position,
                   Vec2 size, Vec2 pivot, float rotation, Color color, bool flipX, bool flipY,
                   const RenderItem* masked);
    void AddUi(const Camera* camera);
    void AddUiItem(std::size_t index);
    void Reserve();
    void FixStrings();
    void Swap();
    [[nodiscard]] bool SameAsLast() const;
    [[nodiscard]] std::string Unbumped() const;

    FrameSize size_;
    Camera::ScreenMap view_;
    float sx_ = 1, sy_ = 1;
    RenderQueue queue_;
    UiDrawList list_;
    std::vector<Camera*> cameras_;
    std::vector<const ParticleEffect*> effects_;

    // This frame's list and the last one's.
    std::vector<FrameItem> items_, lastItems_;
    std::vector<FrameUi> ui_, lastUi_;
    std::vector<Vec2> points_, lastPoints_;
    // Kept in vectors, not strings: a swap then moves no characters (a short string's would),
    // so the views into them stay where they point.
    std::vector<char> strings_, lastStrings_;
    std::vector<std::array<std::uint32_t, 3>> offsets_;  // text, font, sprite of each Ui entry
    FrameSize lastSize_;

    bool valid_ = false;  // a list was built and drawn, and nothing since asked for a redraw
    bool checking_;
    bool reserved_ = false;
    bool checkingThisFrame_ = false;  // Prepare found nothing changed and built to check
    std::uint64_t drawVersion_ = 0, cacheVersion_ = 0;
    std::uint64_t builds_ = 0, skipped_ = 0;
};

}  // namespace engine
