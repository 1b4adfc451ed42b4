// The game's fonts: DejaVu Sans (regular and bold), found at run time and opened through
// SDL_ttf at the pixel sizes asked for.
//
// Where fonts are looked for, first match wins: the folder named by the app's <NAME>_FONT_DIR
// variable (AppEnvironmentVariable("FONT_DIR")); the designer data's fonts/ folder;
// fonts/truetype/dejavu/ and fonts/ under $XDG_DATA_HOME (else ~/.local/share) and each folder of
// $XDG_DATA_DIRS (else /usr/local/share and /usr/share, where Debian's fonts-dejavu-core puts
// them); and last whatever fc-match names for the family.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

struct _TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name for TTF_Font

namespace engine {

enum class FontStyle { Regular, Bold };

/// The font file names of each style.
[[nodiscard]] const char* FontFileName(FontStyle style);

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

    /// Finds and opens every style; false with a message that says what is missing and where it
    /// was looked for (and which package brings it) when one cannot be found or opened.
    bool Load(const std::string& dataDir, std::string& error);
    /// The file a style was found in (after Load).
    [[nodiscard]] const std::string& File(FontStyle style) const;
    /// The font of `style` at `pixelSize`, opened on first use; none before Load or on failure.
    _TTF_Font* Get(FontStyle style, int pixelSize);

  private:
    bool ttf_ = false;
    std::string files_[2];
    std::map<std::pair<int, int>, _TTF_Font*> open_;  // by style and size
};

}  // namespace engine
