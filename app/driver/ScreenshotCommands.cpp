// The driver's `screenshot FILE` command: the scene as it stands, drawn offscreen by the desktop
// backend and written as a PNG. Without the desktop build there is nothing to draw with, and the
// command says so.
#include <optional>
#include <string>
#include <string_view>

#include "app/driver/Driver.h"

#ifdef FRUITCUP_DRIVER_SCREENSHOTS
#include "engine/backends/sdl/OffscreenShot.h"
#endif

namespace fruitcup {

void RegisterScreenshotCommands(Driver& driver) {
    driver.Register("screenshot", [&driver](std::string_view args) {
        // The path is taken as written, spaces and all; nothing in it is expanded. (A NUL never
        // gets here: the driver refuses any line that holds one.)
        CommandArgs a(args);
        std::optional<std::string_view> path = a.Rest();
        if (!path) return Driver::Answer::Fail("screenshot takes the path of the PNG file to write");
        std::string file(*path);
#ifdef FRUITCUP_DRIVER_SCREENSHOTS
        std::string error;
        int width = 0, height = 0;
        if (!engine::RenderSceneToPng(driver.GetEngine(), file, error, width, height))
            return Driver::Answer::Fail("screenshot failed: " + error);
        return Driver::Answer::Ok({{"file", file}, {"width", width}, {"height", height}});
#else
        (void)driver;
        return Driver::Answer::Fail("screenshots need the desktop build (FRUITCUP_BUILD_DESKTOP=ON)");
#endif
    });
}

}  // namespace fruitcup
