// The one list of the game's screens and widgets: every component type a template under data/UI/
// may name (the UI toolkit's and game/ui's through RegisterUiTypes, then the screens', the
// toast's and the native banner's). A new screen or widget gets its line here. Every installer
// of screens calls it first (InstallScreens and each part's own installer, for the programs and
// tests that install one part alone); calling it again changes nothing.
#pragma once

namespace fruitcup {

void RegisterScreenTypes();

}  // namespace fruitcup
