// The native ad view: the unit ids tried in order, the ad's assets put into the template's views,
// the logo while there is no ad, and a new round from the first id at the next activation.
#include <string>

#include "engine/data/Template.h"
#include "engine/ui/Canvas.h"
#include "game/screens/ScreenTypes.h"
#include "game/services/AdmobManager.h"
#include "game/services/NativeBanner.h"
#include "sdk/adnetwork/AdNetworkSdk.h"
#include "sdk/consent/ConsentForm.h"
#include "sdk/consent/ConsentSdk.h"
#include "tests/game/services/ServicesFixture.h"

namespace fruitcup::test {
namespace {

// Sets up a scripted ad network and one canvas for the cases. A case makes its view with Make(),
// scripts the units it cares about and then activates the view, because activation is what starts
// the requests.
struct NativeAds : ServicesWorld {
    sdk::AdNetworkSdk& network = sdk::AdNetworkSdk::Instance();
    engine::Object* canvas = nullptr;

    NativeAds() {
        RegisterScreenTypes();
        // Units are tried one after another, so a full round of three takes about 0.6 s, well
        // inside the 2 and 3 s the cases allow.
        network.settings.defaults.latency = 0.2;
        network.settings.native = {"AdNetwork_NativeIcon", "Headline of the test ad", "Body of the test ad"};
        canvas = w.scene().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    /// The view from its template, under a canvas, inactive until Show.
    NativeBanner* Make() {
        const engine::Object* tree = engine::Resources::LoadTemplate("Objects/NativeBanner");
        // EXPECT and a plain return, because the ASSERT macros can be used only in functions that
        // return void.
        EXPECT_NE(tree, nullptr) << "data/Objects/NativeBanner.json";
        if (!tree) return nullptr;
        canvas->SetActive(false);  // so that the copy does not start asking before it is shown
        engine::Object* view = w.scene().Instantiate(*tree, canvas);
        // Done while the canvas is still off, so that turning the canvas on leaves the view
        // inactive and the case decides when it is first shown.
        view->SetActive(false);
        canvas->SetActive(true);
        return view->GetComponent<NativeBanner>();
    }
    void StartAds() {
        AdmobManager& am = AdmobManager::Instance();
        am.StartRoutine(am.Initialise());
        // A failure here leaves this helper but not the case that called it.
        ASSERT_TRUE(RunUntil([&] { return am.IsInitialized(); }, 5));
    }
    // Both objects are checked, so a view with both visible, or neither, counts neither as showing
    // the ad nor as showing the logo.
    static bool ShowsAd(const NativeBanner& b) {
        return b.content.Get()->ActiveSelf() && !b.logo.Get()->ActiveSelf();
    }
    static bool ShowsLogo(const NativeBanner& b) {
        return !b.content.Get()->ActiveSelf() && b.logo.Get()->ActiveSelf();
    }
};

TEST_F(NativeAds, TheTemplateNamesThreeUnitsAndStartsWithTheLogo) {
    NativeBanner* banner = Make();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->adIds.size(), 3u);
    // Fatal, since ShowsLogo goes through content and logo without checking them.
    ASSERT_TRUE(banner->icon && banner->textTitle && banner->textDescription && banner->content &&
                banner->logo);
    banner->Owner().SetActive(true);
    EXPECT_TRUE(ShowsLogo(*banner)) << "before the ad start-up is over nothing is asked for";
    w.Run(1);
    // StartAds() was not called, so even a visible view must have sent no request in that second.
    for (const auto& id : banner->adIds) EXPECT_EQ(network.Loads(id), 0);
}

TEST_F(NativeAds, TheFirstTwoUnitsFailAndTheThirdsAdIsShown) {
    StartAds();
    NativeBanner* banner = Make();
    ASSERT_NE(banner, nullptr);
    // Scripted before the activation below, which sends the first request.
    network.Script(banner->adIds[0]).load = sdk::LoadScript::Fail;
    network.Script(banner->adIds[1]).load = sdk::LoadScript::Fail;
    banner->Owner().SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return banner->nativeAd != nullptr; }, 3));
    EXPECT_EQ(banner->nativeAd->UnitId(), banner->adIds[2]);
    // The index stays on the unit that filled: 0 and 1 failed, 2 answered.
    EXPECT_EQ(banner->indexAdID, 2u);
    EXPECT_TRUE(ShowsAd(*banner));
    EXPECT_EQ(banner->textTitle->GetText(), "Headline of the test ad");
    EXPECT_EQ(banner->textDescription->GetText(), "Body of the test ad");
    EXPECT_EQ(banner->icon->Texture(), "AdNetwork_NativeIcon");
    EXPECT_EQ(banner->nativeAd->RegisteredViews(), 3u) << "icon, title and description count as the ad";
    // One load for each unit: a failed unit is not retried within the round.
    for (const auto& id : banner->adIds) EXPECT_EQ(network.Loads(id), 1) << id;
}

TEST_F(NativeAds, WhenEveryUnitFailsTheLogoStaysAndTheNextActivationStartsWithTheFirst) {
    StartAds();
    NativeBanner* banner = Make();
    ASSERT_NE(banner, nullptr);
    for (const auto& id : banner->adIds) network.Script(id).load = sdk::LoadScript::Fail;
    banner->Owner().SetActive(true);
    // Far longer than the 0.6 s of a full round, so each unit has had its turn.
    w.Run(2);
    EXPECT_TRUE(ShowsLogo(*banner));
    // After the last failure the index is back at 0, ready for the next activation.
    EXPECT_EQ(banner->indexAdID, 0u);
    for (const auto& id : banner->adIds) EXPECT_EQ(network.Loads(id), 1) << id;
    w.Run(5);
    EXPECT_EQ(network.Loads(banner->adIds[0]), 1) << "nothing more until it is shown again";

    network.Script(banner->adIds[0]).load = sdk::LoadScript::Fill;
    // Switching off and on again is the new activation; a refilled unit alone would not start a
    // round.
    banner->Owner().SetActive(false);
    banner->Owner().SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return banner->nativeAd != nullptr; }, 2));
    EXPECT_EQ(banner->nativeAd->UnitId(), banner->adIds[0]);
    // The first unit now has 2 loads and the second still 1, because the new round ended at the
    // first ad.
    EXPECT_EQ(network.Loads(banner->adIds[0]), 2);
    EXPECT_EQ(network.Loads(banner->adIds[1]), 1);
    EXPECT_TRUE(ShowsAd(*banner));
}

TEST_F(NativeAds, WithoutConsentForAdsTheLogoStays) {
    sdk::ConsentSdk& consent = sdk::ConsentSdk::Instance();
    consent.settings.answer = sdk::ConsentAnswer::Required;
    AdmobManager& am = AdmobManager::Instance();
    // StartAds() cannot be used here: the routine waits on the consent form, which the case has to
    // decline midway.
    am.StartRoutine(am.Initialise());
    ASSERT_TRUE(RunUntil([&] { return consent.Form() != nullptr; }, 2));
    consent.Form()->Decline();
    // Initialisation ends even when consent is declined, so the logo below is due to the refusal
    // and not to a start-up still under way.
    ASSERT_TRUE(RunUntil([&] { return am.IsInitialized(); }, 2));
    NativeBanner* banner = Make();
    ASSERT_NE(banner, nullptr);
    banner->Owner().SetActive(true);
    w.Run(2);
    EXPECT_TRUE(ShowsLogo(*banner));
    EXPECT_EQ(banner->nativeAd, nullptr);
}

}  // namespace
}  // namespace fruitcup::test
