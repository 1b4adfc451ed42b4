// Screens for the layer manager's tests, with templates under tests/game/ui/data/UI/: each has a
// context with a panel, a UIButton "buttonClose" and a UIToggle "toggleSound".
#pragma once

#include "game/ui/UILayer.h"

namespace fruitcup::test {

#define FRUITCUP_TEST_SCREEN(Name, Layer, Manual, Fade, Destroy)              \
    class Name final : public engine::CloneableComponent<Name, UILayer> {     \
        ENGINE_COMPONENT(Name)                                                \
      public:                                                                 \
        [[nodiscard]] int layer() const override { return Layer; }            \
        [[nodiscard]] bool UseManualHide() const override { return Manual; }  \
        [[nodiscard]] bool UseFadeScreen() const override { return Fade; }    \
        [[nodiscard]] bool DestroyOnHide() const override { return Destroy; } \
    };

//                   type              layer manual fade   destroy
FRUITCUP_TEST_SCREEN(UITestHome, 0, true, false, false)         // like the home screen
FRUITCUP_TEST_SCREEN(UITestCollection, 0, false, false, false)  // a screen the back key closes
FRUITCUP_TEST_SCREEN(UITestPopupA, 1, false, true, false)
FRUITCUP_TEST_SCREEN(UITestPopupB, 1, false, true, false)
FRUITCUP_TEST_SCREEN(UITestGuide, 1, true, true, false)  // a popup only its buttons close
FRUITCUP_TEST_SCREEN(UITestNotice, 2, false, false, true)
FRUITCUP_TEST_SCREEN(UITestOverlay, 3, false, true, false)
FRUITCUP_TEST_SCREEN(UITestWrong, 1, false, false, false)    // its template holds another type
FRUITCUP_TEST_SCREEN(UITestMissing, 1, false, false, false)  // no template at all

#undef FRUITCUP_TEST_SCREEN

}  // namespace fruitcup::test
