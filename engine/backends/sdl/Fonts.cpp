/*
 * Finds font files on disk and hands out SDL_ttf fonts opened from them. Load goes through the
 * table of known faces, searches the folders and then asks fontconfig, and records in files_ each
 * path that proves to open. Get then serves fonts from those paths and keeps them in open_, so a
 * given family, style, size and outline is opened once. Load has to come before Get, which has no
 * path to open until then.
 */
#include "engine/backends/sdl/Fonts.h"

#include <SDL_ttf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "engine/core/AppName.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The error_code form gives false for a missing or unreadable path instead of throwing, so a
// search can move on to the next folder.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Lists `text` split at ':' without empty parts.
std::vector<std::string> SplitPath(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // For "/a::/b" the parts end at 2, 3 and 6: "/a" is kept, the empty one is skipped, "/b" is
    // kept, and start becomes 7, past the size of 6, which ends the loop. Empty text yields no
    // parts.
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// What fc-match names for `pattern`: its file, or empty. Run by fork and exec, no shell.
std::string FcMatch(const std::string& pattern) {
    int out[2];
    if (pipe(out) != 0) return {};
    const char* argv[] = {"fc-match", "-f", "%{file}", pattern.c_str(), nullptr};
    pid_t child = fork();
    if (child < 0) {
        close(out[0]);
        close(out[1]);
        return {};
    }
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    // The parent must drop its own write end: read returns 0 only once no process holds one, and
    // the loop below would otherwise wait for ever. Output is drained before waitpid, so a child
    // that writes more than the pipe holds cannot get stuck.
    close(out[1]);
    std::string file;
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) != 0) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        file.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A missing fc-match lands here too, as the child then exits with 127. Any output from a
    // failed run is discarded.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return file;
}

// The font files the game knows, with what fontconfig calls them and the Debian package that
// brings them.
struct Face {
    FontFamily family;
    FontStyle style;
    const char* file;
    const char* pattern;  // for fc-match
    const char* package;
};
constexpr Face kFaces[] = {
    {FontFamily::Sans, FontStyle::Regular, "DejaVuSans.ttf", "DejaVu Sans:style=Book", "fonts-dejavu-core"},
    {FontFamily::Sans, FontStyle::Bold, "DejaVuSans-Bold.ttf", "DejaVu Sans:style=Bold", "fonts-dejavu-core"},
    {FontFamily::Display, FontStyle::Regular, "Quicksand-Regular.ttf", "Quicksand:style=Regular",
     "fonts-quicksand"},
    {FontFamily::Display, FontStyle::Bold, "Quicksand-Bold.ttf", "Quicksand:style=Bold", "fonts-quicksand"},
};

// A pair that the table lacks gets the first entry, DejaVu Sans regular, so the reference is
// always valid. Reordering kFaces would change that fallback.
const Face& FaceOf(FontFamily family, FontStyle style) {
    for (const Face& f : kFaces)
        if (f.family == family && f.style == style) return f;
    return kFaces[0];
}

int Index(FontFamily family) {
    return family == FontFamily::Display ? 1 : 0;
}
int Index(FontStyle style) {
    return style == FontStyle::Bold ? 1 : 0;
}

}  // namespace

const char* FontFileName(FontStyle style) {
    return FontFileName(FontFamily::Sans, style);
}

const char* FontFileName(FontFamily family, FontStyle style) {
    return FaceOf(family, style).file;
}

std::vector<std::string> FontFolders(const std::string& dataDir) {
    std::vector<std::string> folders;
    if (const std::string variable = AppEnvironmentVariable("FONT_DIR"); !variable.empty())
        if (const char* dir = std::getenv(variable.c_str()); dir && *dir) folders.emplace_back(dir);
    if (!dataDir.empty()) folders.push_back(dataDir + "/fonts");
    std::vector<std::string> bases;
    // XDG_DATA_HOME counts only as an absolute path; a relative one such as "share" is passed over
    // in favour of HOME. With neither usable, no per-user folder is searched.
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home == '/')
        bases.emplace_back(home);
    else if (const char* h = std::getenv("HOME"); h && *h)
        bases.push_back(std::string(h) + "/.local/share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    for (auto& d : SplitPath(dirs && *dirs ? dirs : "/usr/local/share:/usr/share")) bases.push_back(d);
    for (const auto& base : bases) {
        folders.push_back(base + "/fonts/truetype/dejavu");
        folders.push_back(base + "/fonts/truetype/quicksand");
        folders.push_back(base + "/fonts");
    }
    return folders;
}

std::string FindFontFile(const std::string& name, const std::string& dataDir,
                         std::vector<std::string>* looked) {
    for (const auto& folder : FontFolders(dataDir)) {
        std::string path = folder + "/" + name;
        if (looked) looked->push_back(folder);
        if (IsFile(path)) return path;
    }
    // Some systems keep fonts elsewhere; fontconfig knows. Its answer counts only when it is the
    // very file asked for, not a stand-in from another family.
    const Face* face = nullptr;
    // Only files in the table have a fontconfig pattern, so for another name the search ends with
    // the folders.
    for (const Face& f : kFaces)
        if (name == f.file) face = &f;
    if (!face) return {};
    if (looked) looked->push_back(std::string("fc-match \"") + face->pattern + "\"");
    std::string match = FcMatch(face->pattern);
    if (!match.empty() && std::filesystem::path(match).filename() == name && IsFile(match)) return match;
    return {};
}

Fonts::Fonts() {
    ttf_ = TTF_Init() == 0;  // counted: every Fonts starts and stops it once
    if (!ttf_) LogError(std::string("SDL_ttf did not start: ") + TTF_GetError());
}

Fonts::~Fonts() {
    // Fonts are closed before TTF_Quit, which they must not outlive. Null entries are openings
    // that failed and were remembered by Get.
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
    open_.clear();
    if (ttf_) TTF_Quit();
}

bool Fonts::Load(const std::string& dataDir, std::string& error) {
    if (!ttf_) {
        error = std::string("SDL_ttf did not start: ") + TTF_GetError();
        return false;
    }
    for (const Face& face : kFaces) {
        const bool needed = face.family == FontFamily::Sans;
        std::vector<std::string> looked;
        std::string file = FindFontFile(face.file, dataDir, &looked);
        std::string problem;
        if (file.empty()) {
            problem = std::string("the font ") + face.file +
                      " was not found (on Debian it comes with the package " + face.package + ")";
            if (needed) {
                problem += "; looked in:";
                for (const auto& place : looked) problem += "\n  " + place;
            }
        } else {
            // The path has to be stored before Get is called, because Get reads it from files_.
            // Opening at size 32 is a trial that shows whether the file is usable; the font stays
            // cached. On failure the path is cleared, so Has reports false and Get turns a display
            // request into a DejaVu one.
            std::string& slot = files_[Index(face.family)][Index(face.style)];
            slot = file;
            if (!Get(face.family, face.style, 32)) {
                slot.clear();
                problem = "the font file " + file + " cannot be opened: " + TTF_GetError();
            }
        }
        if (problem.empty()) continue;
        if (needed) {
            error = problem;
            return false;
        }
        // The display face is a nicety: its texts still show, in DejaVu.
        LogWarning(problem + "; texts in the display font are drawn in " +
                   FaceOf(FontFamily::Sans, face.style).file + " instead");
    }
    return true;
}

const std::string& Fonts::File(FontStyle style) const {
    return File(FontFamily::Sans, style);
}

const std::string& Fonts::File(FontFamily family, FontStyle style) const {
    return files_[Index(family)][Index(style)];
}

bool Fonts::Has(FontFamily family, FontStyle style) const {
    return !File(family, style).empty();
}

_TTF_Font* Fonts::Get(FontStyle style, int pixelSize) {
    return Get(FontFamily::Sans, style, pixelSize);
}

// The family is replaced before the key is built, so a missing display style shares the cached
// DejaVu font. Failed openings are cached as null, which means they are logged once and not
// retried. The returned font belongs to this object: callers must not close it or use it after the
// destructor.
_TTF_Font* Fonts::Get(FontFamily family, FontStyle style, int pixelSize, int outline) {
    if (family == FontFamily::Display && !Has(family, style)) family = FontFamily::Sans;
    const std::string& file = File(family, style);
    if (!ttf_ || file.empty() || pixelSize <= 0 || outline < 0) return nullptr;
    auto key = std::make_tuple(Index(family), Index(style), pixelSize, outline);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) LogError("cannot open the font " + file + ": " + TTF_GetError());
    // SDL_ttf keeps the outline as a setting of the font itself. With the width in the key,
    // outlined and plain text use separate fonts and neither disturbs the other.
    if (font && outline > 0) TTF_SetFontOutline(font, outline);
    open_.emplace(key, font);
    return font;
}

}  // namespace engine
