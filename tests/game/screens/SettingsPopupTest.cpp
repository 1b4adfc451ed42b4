// The settings popup: its switches open as the record says without anything firing, a switch
// pressed takes effect at once and is kept in the record, the privacy link, the back key, and the
// empty slot for a native advertisement.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioManager.h"
#include "game/config/Constant.h"
#include "game/screens/UIPopupSettings.h"
#include "game/services/NativeBanner.h"
#include "tests/game/screens/HomeFixture.h"

using namespace fruitcup;
using engine::Json;

namespace {

struct SettingsPopup : test::HomeFixture {
    // The home screen up with the record's settings, then the popup opened from it.
    void Open(bool music, bool sound, bool vibrate) {
        ShowHome(Json{{"settings", {{"music", music}, {"sound", sound}, {"vibrate", vibrate}}}}.dump());
        ASSERT_EQ(Ok("click UIHome buttonSettings")["clicked"], true);
        Ok("step 1");
        ASSERT_EQ(Screens(), Json::array({"UIHome", "UIPopupSettings"}));
    }
    Json Record() { return Ok("state")["gameData"]["settings"]; }
};

TEST_F(SettingsPopup, TheSwitchesOpenAsTheRecordSaysAndSettingThemFiresNothing) {
    struct Case {
        bool music, sound, vibrate;
    } cases[] = {{false, true, true}, {true, false, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.music << c.sound << c.vibrate);
        // The mute states are set the other way: a handler run by the opening would change them.
        AudioManager& audio = AudioManager::Instance();
        audio.SetMuteMusic(c.music);
        audio.SetMuteSound(c.sound);
        Open(c.music, c.sound, c.vibrate);
        const Json fields = Ok("ui UIPopupSettings")["fields"];
        EXPECT_EQ(fields["toggleMusic"]["isOn"], c.music);
        EXPECT_EQ(fields["toggleSound"]["isOn"], c.sound);
        EXPECT_EQ(fields["toggleVibrate"]["isOn"], c.vibrate);
        EXPECT_EQ(audio.MuteMusic(), c.music) << "no handler ran";
        EXPECT_EQ(audio.MuteSound(), c.sound) << "no handler ran";
        Ok("click UIPopupSettings buttonClose");
        Ok("step 1");
        EXPECT_EQ(Screens(), Json::array({"UIHome"}));
        GameUI::Get<UIHome>()->Hide();
    }
}

TEST_F(SettingsPopup, MusicSwitchedOnUnmutesAtOnceAndIsKept) {
    Open(false, true, true);
    AudioManager::Instance().SetMuteMusic(true);
    const Json pressed = Ok("toggle UIPopupSettings toggleMusic");
    EXPECT_EQ(pressed["toggled"], true);
    EXPECT_EQ(pressed["isOn"], true);
    EXPECT_FALSE(AudioManager::Instance().MuteMusic());
    EXPECT_EQ(Record()["music"], true);
    EXPECT_EQ(Ok("state")["music"]["muted"], false);
}

TEST_F(SettingsPopup, EachSwitchSetsItsOwnSettingAndMute) {
    AudioManager::Instance().SetMuteMusic(false);
    AudioManager::Instance().SetMuteSound(false);
    Open(true, true, true);
    Ok("toggle UIPopupSettings toggleSound");
    EXPECT_EQ(Record(), (Json{{"music", true}, {"sound", false}, {"vibrate", true}}));
    EXPECT_TRUE(AudioManager::Instance().MuteSound());
    EXPECT_FALSE(AudioManager::Instance().MuteMusic());
    Ok("toggle UIPopupSettings toggleVibrate");
    EXPECT_EQ(Record(), (Json{{"music", true}, {"sound", false}, {"vibrate", false}}));
    Ok("toggle UIPopupSettings toggleMusic");
    EXPECT_EQ(Record(), (Json{{"music", false}, {"sound", false}, {"vibrate", false}}));
    EXPECT_TRUE(AudioManager::Instance().MuteMusic());
    Ok("toggle UIPopupSettings toggleSound");
    EXPECT_EQ(Record()["sound"], true);
    EXPECT_FALSE(AudioManager::Instance().MuteSound());
}

TEST_F(SettingsPopup, ThePrivacyButtonOpensThePrivacyAddress) {
    std::vector<std::string> opened;
    engine::Engine::Current().platform.urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    Open(false, true, true);
    EXPECT_EQ(Ok("click UIPopupSettings buttonPrivacy")["clicked"], true);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], Constant::PRIVACY_POLICY_URL);
    EXPECT_FALSE(opened[0].empty());
    EXPECT_TRUE(Shown("UIPopupSettings")) << "the popup stays";
    // No browser: said, not claimed as done.
    engine::Engine::Current().platform.urlOpener = nullptr;
    EXPECT_FALSE(GameUI::Get<UIPopupSettings>()->OnButtonPrivacyClick());
}

TEST_F(SettingsPopup, TheBackKeyClosesItAndTheNextRequestMakesItAnew) {
    Open(false, true, true);
    Ok("toggle UIPopupSettings toggleMusic");
    Ok("back");
    Ok("step 2");
    EXPECT_EQ(Screens(), Json::array({"UIHome"}));
    EXPECT_EQ(GameUI::Registered(typeid(UIPopupSettings)), nullptr) << "destroyed on hide";
    Ok("click UIHome buttonSettings");
    Ok("step 1");
    EXPECT_EQ(Ok("ui UIPopupSettings")["fields"]["toggleMusic"]["isOn"], true) << "opens as last left";
    EXPECT_NE(GameUI::Get<UIPopupSettings>(), nullptr);
}

TEST_F(SettingsPopup, ThePanelCarriesANativeAdBelowThePrivacyButton) {
    Open(false, true, true);
    const UIPopupSettings* popup = GameUI::Get<UIPopupSettings>();
    engine::Object* slot = popup->NativeBannerSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Name(), "NativeBannerSlot");
    const auto* rect = slot->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_NEAR(rect->SizeDelta().x, 600, 10);
    EXPECT_NEAR(rect->SizeDelta().y, 160, 10);
    // Inside the panel, below the privacy button.
    const engine::Object* panel = slot->Parent();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Name(), "Panel");
    const auto* privacy = popup->buttonPrivacy.Get();
    EXPECT_LT(slot->GetTransform().Position().y, privacy->GetTransform().Position().y);
    // The slot holds the native ad view; with the ad network up (the bare start answers at once)
    // it shows the ad's headline in place of the logo.
    ASSERT_EQ(slot->ChildCount(), 1u);
    const NativeBanner* banner = slot->Children()[0]->GetComponent<NativeBanner>();
    ASSERT_NE(banner, nullptr);
    Ok("run 1");
    ASSERT_TRUE(banner->content && banner->logo && banner->textTitle);
    EXPECT_TRUE(banner->content->ActiveSelf());
    EXPECT_FALSE(banner->logo->ActiveSelf());
    EXPECT_EQ(banner->textTitle->GetText(), "Test ad: house native ad");
}

}  // namespace
