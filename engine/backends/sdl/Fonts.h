// The game's fonts: DejaVu Sans (regular and bold), which every text can fall back on, and the
// rounded display face Quicksand (regular and bold) for titles and numbers on art, found at run
// time and opened through SDL_ttf at the pixel sizes and outline widths asked for.
//
// Where fonts are looked for, first match wins: the folder named by the app's <NAME>_FONT_DIR
// variable (AppEnvironmentVariable("FONT_DIR")); the designer data's fonts/ folder;
// fonts/truetype/dejavu/, fonts/truetype/quicksand/ and fonts/ under $XDG_DATA_HOME (else
// ~/.local/share) and each folder of $XDG_DATA_DIRS (else /usr/local/share and /usr/share, where
// Debian's fonts-dejavu-core and fonts-quicksand put them); and last whatever fc-match names for
// the family. DejaVu is needed; without the display face its texts are drawn in DejaVu, and a log
// line says so.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/UiTypes.h"

struct _TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name for TTF_Font

namespace engine {

/// The font file name of each style of DejaVu Sans.
[[nodiscard]] const char* FontFileName(FontStyle style);
/// The font file name of each family and style ("Quicksand-Bold.ttf").
[[nodiscard]] const char* FontFileName(FontFamily family, FontStyle style);

/// The folders searched for fonts (see the file comment), in order, without fc-match.
[[nodiscard]] std::vector<std::string> FontFolders(const std::string& dataDir);

/// The path of font file `name`, or empty when it is nowhere; `looked` (if given) receives every
/// place tried.
[[nodiscard]] std::string FindFontFile(const std::string& name, const std::string& dataDir,
                                       std::vector<std::string>* looked = nullptr);

class Fonts {
  public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    /// Finds and opens every style of both families; false with a message that says what is
    /// missing and where it was looked for (and which package brings it) when a DejaVu style
    /// cannot be found or opened. A display style that cannot be had is not a failure: its texts
    /// are drawn in the DejaVu style, with a log line that says so.
    bool Load(const std::string& dataDir, std::string& error);
    /// The file a DejaVu style was found in (after Load).
    [[nodiscard]] const std::string& File(FontStyle style) const;
    /// The file a family's style was found in, or empty when it was not (after Load).
    [[nodiscard]] const std::string& File(FontFamily family, FontStyle style) const;
    /// True when the family's style was found and opens (after Load); DejaVu's always are.
    [[nodiscard]] bool Has(FontFamily family, FontStyle style) const;
    /// The DejaVu font of `style` at `pixelSize`, opened on first use; none before Load or on
    /// failure.
    _TTF_Font* Get(FontStyle style, int pixelSize);
    /// The font of `family` and `style` at `pixelSize`, every glyph widened by `outline` pixels
    /// (0: plain), opened on first use; the DejaVu one for a display style that is missing; none
    /// before Load or on failure.
    _TTF_Font* Get(FontFamily family, FontStyle style, int pixelSize, int outline = 0);

  private:
    bool ttf_ = false;
    std::string files_[2][2];                                    // by family and style
    std::map<std::tuple<int, int, int, int>, _TTF_Font*> open_;  // by family, style, size, outline
};

}  // namespace engine
