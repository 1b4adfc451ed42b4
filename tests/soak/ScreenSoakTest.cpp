// Soak through the screens: a player who only clicks and taps through the in-process driver plays
// hundreds of levels (greedy or random taps, the HUD boosters and their offers, the win and lose
// popups, revives by coins and by video, home and the daily features across days) while the ad
// stand-ins fail, hold and fill at random, the remote configuration answers errors and garbage
// at every launch, the network comes and goes and the app goes to the background and back.
// After every driver step the board, the pools and the economy are checked, and so are the
// screens, the rewards, the coins and lives against the events, and the saved record.
//
//   FRUITCUP_SOAK_LEVELS  level ends to play (300 unless set, 50 under the sanitizers)
//   FRUITCUP_SOAK_SEED    the run's seed (1 unless set)
//   FRUITCUP_SOAK_TRACE   prints progress, the busiest steps, and the last steps before a breach;
//                         a number N > 1 also prints every command from level end N on
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/driver/Driver.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestHttpServer.h"
#include "tests/soak/SoakChecker.h"

namespace fruitcup::test {
namespace {

using engine::Json;

constexpr long LEVELS_PER_LAUNCH = 40;
constexpr double kStart = 1700000000.0;

// What the remote configuration's server answers at a launch.
const char* const kRemoteRoutes[] = {"/error",     "/garbage", "/array", "/wrong-type",
                                     "/throttled", "/slow",    "/ok"};

void AddRemoteRoutes(TestHttpServer& server) {
    httplib::Server& s = server.server();
    s.Get("/error", [](const httplib::Request&, httplib::Response& r) {
        r.status = 500;
        r.set_content("oops", "text/plain");
    });
    s.Get("/garbage", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("{\"AOA_level_start\": 3, \x01\xff not json", "application/json");
    });
    s.Get("/array", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("[1,2,3]", "application/json");
    });
    s.Get("/wrong-type", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("{\"AOA_MAX_on_off\": \"yes\", \"AOA_level_start\": \"two\"}", "application/json");
    });
    s.Get("/throttled", [](const httplib::Request&, httplib::Response& r) {
        r.status = 429;
        r.set_header("Retry-After", "120");
    });
    s.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("{\"unknown_key\": 1}", "application/json");
    });
    server.Hold("/slow", 12);
}

struct Totals {
    long levels = 0, wins = 0, losses = 0, revivesCoin = 0, revivesVideo = 0, videosWatched = 0,
         videosCut = 0, steps = 0, lifeWaits = 0, boosters = 0, backgrounds = 0, launches = 0, days = 0,
         gifts = 0, breaches = 0;
};

class SoakPlayer {
  public:
    SoakPlayer(const std::string& store, double now, std::mt19937& random, Totals& totals)
        : random_(random), totals_(totals) {
        d_ = std::make_unique<Driver>(DriverOptions{.prefsPath = store,
                                                    .now = now,
                                                    .tzOffset = 0,
                                                    .seed = static_cast<std::uint32_t>(random()),
                                                    .dataDir = FRUITCUP_TEST_DATA_DIR});
        EXPECT_TRUE(d_->Ok()) << d_->Error();
        ++totals_.launches;
    }

    Json Cmd(const std::string& line) {
        if (traceFrom_ > 1 && totals_.levels >= traceFrom_ && line != "state" && line != "events")
            std::fprintf(stderr, "t=%.3f %s > %s\n", unscaled_, screens_.dump().c_str(), line.c_str());
        Json j = Json::parse(d_->Execute(line));
        if (j["ok"] != true) Breach(line + " -> " + j.dump());
        return j;
    }
    Json Try(const std::string& line) { return Json::parse(d_->Execute(line)); }

    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    void Breach(const std::string& what) {
        ++totals_.breaches;
        std::string recent;
        for (const std::string& r : recent_) recent += "\n    " + r;
        ADD_FAILURE() << "at level end " << totals_.levels << ", t=" << unscaled_ << " s: " << what
                      << "\n  screens: " << screens_.dump()
                      << (recent.empty() ? "" : "\n  the last steps that changed the screens:" + recent);
    }

    // Scripts the ad stand-ins for the next level from the run's random generator.
    void ScriptServices() {
        // A held load never answers, so it keeps its unit silent for the rest of the launch:
        // rarer than a failure.
        const char* loads[] = {"fill", "fill", "fill", "fill", "fill",
                               "fill", "fail", "fail", "fail", "hold"};
        for (const char* unit : {"rewarded", "banner", "appopen"}) {
            // The loading screen waits for the first app-open load to answer either way, so a
            // held one there would keep the start waiting for ever: not before the ads are up.
            const bool mayHold = adsUp_ || std::string(unit) != "appopen";
            Cmd(std::string("ad-script ") + unit + " " + loads[Pick(mayHold && Chance(0.5) ? 10 : 9)] + " " +
                std::to_string(Pick(4)) + " " + (Chance(0.3) ? "0.5" : "1"));
        }
        Cmd(std::string("ad-display rewarded ") + (Chance(0.15) ? "fail" : "ok"));
        Cmd(std::string("ad-display appopen ") + (Chance(0.15) ? "fail" : "ok"));
        Cmd(std::string("adnet-script default ") + loads[Pick(10)] + " " + std::to_string(Pick(3)));
        Cmd(std::string("adnet-display default ") + (Chance(0.15) ? "fail" : "ok"));
        if (Chance(0.08)) {
            Cmd("network off");
            networkBackAt_ = unscaled_ + 2 + Pick(8);
        }
    }

    // One driver step: the action `line` (or frames), then every check.
    void Step(const std::string& line, const std::string& action = "") {
        const int livesBefore = lives_;
        const bool refillDue = GameManager::TryInstance() && lives_ < GameConfig::Current().MaxLives() &&
                               GameManager::Instance().TimeLeftToNewLife() <= 1;
        const Json answer = Cmd(line);
        lastClicked_ = answer.value("clicked", false);
        const std::string before = trace_ ? screens_.dump() : std::string();
        Observe(action, livesBefore, refillDue);
        if (trace_ && screens_.dump() != before) {
            // The steps that changed the screens, which tell how a stack came about.
            if (recent_.size() == 40) recent_.pop_front();
            recent_.push_back("t=" + std::to_string(unscaled_) + " " + line + " [" + action + "]: " + before +
                              " -> " + screens_.dump());
        }
    }

    void Observe(const std::string& action, int livesBefore, bool refillDue) {
        ++totals_.steps;
        if (trace_) ++stepsBy_[Top() + " " + action];
        const Json s = Cmd("state");
        const Json ev = Cmd("events");
        const double unscaledBefore = unscaled_, timeBefore = gameTime_;
        unscaled_ = s["unscaledTime"].get<double>();
        gameTime_ = s["time"].get<double>();
        const bool adBefore = Shown("AdScreen");
        screens_ = s["screens"];
        const Json& money = s["gameData"]["currencies"];
        const int coin = money["coin"].get<int>();
        const int lives = money["lives"].get<int>();
        const int magnet = money["magnet"].get<int>();
        const int shuffle = money["shuffle"].get<int>();

        // The events of this step.
        long coinFlow = 0;
        long lastBalance = -1;
        int rewarded = 0;
        std::set<std::string> items;
        for (const Json& e : ev["events"]) {
            const std::string name = e["name"].get<std::string>();
            if (name == "af_rewarded_ad_rewarded") ++rewarded;
            if (name != "resource_source" && name != "resource_sink") continue;
            std::string resource, item;
            long amount = 0, balance = 0;
            for (const Json& p : e["params"]) {
                const std::string k = p[0].get<std::string>();
                if (k == "name") resource = p[1].get<std::string>();
                if (k == "item") item = p[1].get<std::string>();
                if (k == "amount") amount = static_cast<long>(p[1].get<double>());
                if (k == "balance") balance = static_cast<long>(p[1].get<double>());
            }
            items.insert(resource + ":" + item);
            if (resource == "coin") {
                coinFlow += name == "resource_source" ? amount : -amount;
                lastBalance = balance;
            }
        }
        if (ev["dropped"].get<int>() != 0) Breach("events were dropped from the sink");

        // Game time stands still only while an ad is up or the app is away (the level's end
        // popups wait on game time, so input comes back 1.1 s of game time after an end).
        if (known_ && !paused_ && !adBefore && !Shown("AdScreen") && action != "ad closed" &&
            action != "video watched" && unscaled_ - unscaledBefore > 0.05 &&
            gameTime_ - timeBefore < 0.5 * (unscaled_ - unscaledBefore))
            Breach("game time stood still with no ad up and the app in the foreground (" + action + ")");

        // Screens: no two copies of one.
        std::set<std::string> seen;
        for (const Json& n : screens_)
            if (!seen.insert(n.get<std::string>()).second) Breach("two copies of " + n.get<std::string>());

        // The home screen is between levels: no level, nor a level's end, is left under it (the
        // start transition's cover aside, under which one screen gives way to the next).
        if (seen.count("UIHome") && !seen.count("UITransition"))
            for (const char* level : {"UIGamePlay", "UIPopupWin", "UIPopupLose", "UIPopupConfirm"})
                if (seen.count(level)) Breach(std::string(level) + " is left under the home screen");

        // The board, the pools, the economy.
        if (LevelManager::TryInstance() && GameManager::TryInstance()) {
            Checker checker(LevelManager::Instance(), GameManager::Instance());
            if (std::string why = checker.Check(0); !why.empty()) Breach(why);
        }

        if (known_) {
            // Coins move only with their events, and by the amounts the events say.
            if (coin - coin_ != coinFlow)
                Breach("coins went from " + std::to_string(coin_) + " to " + std::to_string(coin) +
                       " with events worth " + std::to_string(coinFlow) + " (" + action + ")");
            if (lastBalance >= 0 && lastBalance != coin)
                Breach("the last coin event's balance is not the balance");
            // Rewards: one per watched video at most, and never without one.
            if (rewarded > 1) Breach("one step gave " + std::to_string(rewarded) + " video rewards");
            rewardsGiven_ += rewarded;
            if (rewardsGiven_ > videosWatched_)
                Breach("a video reward came without a video watched to its end (" + action + ")");
            const bool giftUp = seen.count("UIRewardReceived") || action == "gift";
            // Lives: down one at a loss or a home outside free time; up with a refill, a revive,
            // a purchase, a video or a gift.
            if (lives < livesBefore && !(livesBefore - lives == 1 && (lostNow_(s) || action == "quit-level")))
                Breach("lives fell from " + std::to_string(livesBefore) + " to " + std::to_string(lives) +
                       " (" + action + ")");
            if (lives > livesBefore && !(refillDue || rewarded || giftUp || items.count("coin:revive") ||
                                         items.count("coin:getLives") || action == "revive"))
                Breach("lives rose from " + std::to_string(livesBefore) + " to " + std::to_string(lives) +
                       " with no refill, revive, purchase, video or gift (" + action + ")");
            if (magnet > magnet_ && !(items.count("magnet:getMagnet") || giftUp))
                Breach("magnets rose with no purchase, video or gift (" + action + ")");
            if (shuffle > shuffle_ && !(items.count("shuffle:getShuffle") || giftUp))
                Breach("shuffles rose with no purchase, video or gift (" + action + ")");
        }
        known_ = true;
        coin_ = coin;
        lives_ = lives;
        magnet_ = magnet;
        shuffle_ = shuffle;

        // Level ends, and the UI taking input again within 1.1 s of each.
        const Json& end = s["lastEnd"];
        if (!end.is_null() && lastEnd_.is_null()) {
            ++totals_.levels;
            (end.get<bool>() ? totals_.wins : totals_.losses) += 1;
            endAt_ = unscaled_;
            endGameTime_ = s["time"].get<double>();
            waitingInput_ = true;
            levelStartedAt_ = unscaled_;
        }
        lastEnd_ = end;
        if (waitingInput_) {
            if (s["interactable"] == true) {
                waitingInput_ = false;
            } else if (s["time"].get<double>() - endGameTime_ > 1.1 + 1e-6) {
                Breach("the UI takes no input 1.1 s after the level's end (game time " +
                       std::to_string(s["time"].get<double>()) + ", ended at " +
                       std::to_string(endGameTime_) + ", paused " + std::to_string(paused_) +
                       ", last action " + action + ")");
                waitingInput_ = false;
            }
        }
        adScreen_ = s["ads"]["screen"];
        adsUp_ = s["ads"]["initialized"] == true;
        board_ = s["board"];
        gameData_ = s["gameData"];
        if (unscaled_ - levelStartedAt_ > 900) {
            const Json st = Try("state");
            Breach("no level end for 900 s; ui AdScreen: " + Try("ui AdScreen").dump() +
                   "; ads: " + st["ads"].dump() + "; admob: " + st["admob"].dump());
            levelStartedAt_ = unscaled_;
        }
    }
    bool lostNow_(const Json& s) const { return lastEnd_.is_null() && s["lastEnd"] == false; }

    std::string Top() const { return screens_.empty() ? "" : screens_.back().get<std::string>(); }
    bool Shown(const std::string& screen) const {
        for (const Json& n : screens_)
            if (n == screen) return true;
        return false;
    }
    bool Active(const std::string& screen, const std::string& field) {
        Json j = Try("ui " + screen);
        return j["ok"] == true && j["fields"][field]["active"] == true &&
               j["fields"][field].value("interactable", true);
    }
    // Presses the button if it is shown; else runs a few frames.
    bool Press(const std::string& screen, const std::string& field, const std::string& action = "") {
        if (Active(screen, field)) {
            Step("click " + screen + " " + field, action.empty() ? field : action);
            return lastClicked_;
        }
        Step("step 6");
        return false;
    }

    void Background() {
        ++totals_.backgrounds;
        Cmd("pause");
        const Json stored = Cmd("prefs GameData");
        const Json memory = Cmd("state")["gameData"];
        if (!stored["value"].is_string() || Json::parse(stored["value"].get<std::string>()) != memory)
            Breach("the stored record does not load back equal to the one in memory");
        paused_ = true;
        Step("step " + std::to_string(1 + Pick(30)));
        Step("resume");
        paused_ = false;
    }

    void TapFruit(bool greedy) {
        const Json& fruits = board_["fruits"];
        std::vector<int> open;
        int pick = -1;
        for (std::size_t i = 0; i < fruits.size(); ++i) {
            if (fruits[i]["enabled"] != true) continue;
            open.push_back(static_cast<int>(i));
            if (!greedy || pick >= 0) continue;
            for (const Json& o : board_["orders"])
                if (o["ready"] == true && o["kind"] == fruits[i]["kind"]) pick = static_cast<int>(i);
        }
        if (greedy && pick < 0) {
            for (int i : open)
                for (const Json& q : board_["queue"])
                    if (pick < 0 && q["kind"] == fruits[i]["kind"]) pick = i;
        }
        if (open.empty()) {
            Step("step 6");
            return;
        }
        if (pick < 0) pick = open[Pick(static_cast<int>(open.size()))];
        Step("tap-fruit " + std::to_string(pick), "tap");
        Step("step " + std::to_string(4 + Pick(12)));
    }

    void Gameplay(bool greedy) {
        if (board_.is_null() || board_["ended"] == true || board_["shuffling"] == true) {
            Step("step 6");
            return;
        }
        const double r = std::uniform_real_distribution<double>(0, 1)(random_);
        if (r < 0.015) {
            totals_.boosters += Press("UIGamePlay", "buttonMagnet") ? 1 : 0;
        } else if (r < 0.03) {
            totals_.boosters += Press("UIGamePlay", "buttonShuffle") ? 1 : 0;
        } else if (r < 0.036) {
            totals_.boosters += Press("UIGamePlay", "buttonAddOrder") ? 1 : 0;
        } else if (r < 0.042) {
            totals_.boosters += Press("UIGamePlay", "buttonAddDishes[0]") ? 1 : 0;
        } else if (r < 0.043) {
            Press("UIGamePlay", "buttonHome");
        } else {
            TapFruit(greedy);
        }
    }

    // A rewarded video: watched to its end mostly, cut short now and then; app-open ads closed.
    void OnAd() {
        // The ad network's app-open ad is not the mediation service's: it shows no format.
        const bool video = adScreen_.is_object() && adScreen_["format"] == "REWARDED";
        if (video && adScreen_["countdownOver"] != true && !cutting_) {
            if (Chance(0.1)) {
                cutting_ = true;
            } else {
                Step("step 30");
                return;
            }
        }
        const bool watched = video && adScreen_["countdownOver"] == true;
        if (!video && Chance(0.5)) {
            Step("step 3");
            return;
        }
        if (watched) ++videosWatched_;
        // The ad screen is the driver's own, not a game screen: pressed as a finger would.
        const int livesBefore = lives_;
        const Json click = Try("click AdScreen buttonClose");
        if (click["ok"] == true && click["clicked"] == true) {
            (watched ? totals_.videosWatched : totals_.videosCut) += video ? 1 : 0;
            cutting_ = false;
        } else if (watched) {
            --videosWatched_;
        }
        Observe(watched ? "video watched" : "ad closed", livesBefore, false);
        if (click["ok"] != true) Step("step 3");
    }

    void Home() {
        if (Chance(0.3) && Active("UIHome", "buttonDailyQuest")) {
            Press("UIHome", "buttonDailyQuest");
            return;
        }
        if (Chance(0.2) && Active("UIHome", "buttonDailyRewards")) {
            Press("UIHome", "buttonDailyRewards");
            return;
        }
        Press("UIHome", "buttonPlay");
    }

    void DailyRewards() {
        Json j = Try("ui UIDailyRewards");
        const Json& boxes = j["fields"]["dailyGiftBoxes"]["items"];
        if (Chance(0.3) && boxes.is_array() && !boxes.empty()) {
            const int i = Pick(static_cast<int>(boxes.size()));
            ++totals_.gifts;
            Step("click UIDailyRewards dailyGiftBoxes[" + std::to_string(i) + "]", "gift");
            Step("step 30", "gift");
            return;
        }
        Press("UIDailyRewards", "buttonClose");
    }

    void DailyQuests() {
        Json j = Try("ui UIPopupDailyQuest");
        const Json& claims = j["fields"]["buttonClaim"]["items"];
        std::vector<int> open;
        if (claims.is_array())
            for (std::size_t i = 0; i < claims.size(); ++i)
                if (claims[i].is_object() && claims[i]["active"] == true) open.push_back(static_cast<int>(i));
        if (!open.empty() && Chance(0.5)) {
            const int i = open[Pick(static_cast<int>(open.size()))];
            // Far cards are scrolled to first, as a finger would.
            const double n = static_cast<double>(claims.size());
            Cmd("scroll UIPopupDailyQuest scrollRect " + std::to_string(n > 1 ? 1.0 - i / (n - 1) : 1.0));
            Step("click UIPopupDailyQuest buttonClaim[" + std::to_string(i) + "]", "gift");
            return;
        }
        Press("UIPopupDailyQuest", "buttonClose");
    }

    // One decision of the player, from what is on top.
    void Act(bool greedy) {
        if (trace_ && ++acts_ % 200 == 0)
            std::fprintf(stderr, "act %ld t=%.1f levels=%ld screens=%s\n", acts_, unscaled_, totals_.levels,
                         screens_.dump().c_str());
        if (networkBackAt_ > 0 && unscaled_ >= networkBackAt_) {
            Cmd("network on");
            networkBackAt_ = -1;
        }
        if (Chance(0.002) && !Shown("ConsentForm")) {
            Background();
            return;
        }
        const std::string top = Top();
        if (Chance(0.01) && top != "UIGamePlay" && top != "UIHome" && !Shown("AdScreen")) {
            Step("back", "back");  // the device's back key
            return;
        }
        if ((top == "UIHome" || top == "UIPopupGetLives") && lives_ == 0 && GameManager::TryInstance() &&
            Chance(0.3)) {
            // No life and none bought: the player comes back when one has come.
            ++totals_.lifeWaits;
            Cmd("clock " + std::to_string(GameManager::Instance().TimeLeftToNewLife() + 1));
            Step("step 1", "waited for a life");
            return;
        }
        if (Shown("ConsentForm")) {
            Press("ConsentForm", Chance(0.5) ? "buttonAccept" : "buttonDecline");
        } else if (Shown("AdScreen")) {
            OnAd();
        } else if (Shown("UINoInternet")) {
            if (Chance(0.05))
                Press("UINoInternet", "buttonTryAgain");
            else
                Step("step 10");
        } else if (top == "UIGuide") {
            for (const char* f :
                 {"buttonMatch", "buttonMagnet", "buttonShuffle", "buttonCollection", "buttonSelectCup"})
                if (Active("UIGuide", f)) {
                    Step(std::string("click UIGuide ") + f, "guide");
                    return;
                }
            Step("step 6");
        } else if (top == "UIPopupWin") {
            Press("UIPopupWin", Chance(0.85) ? "buttonContinue" : "buttonHome");
        } else if (top == "UIPopupLose") {
            const int r = Pick(3);
            if (r == 0 && Active("UIPopupLose", "buttonPlayOnCoin")) {
                totals_.revivesCoin += Press("UIPopupLose", "buttonPlayOnCoin", "revive") ? 1 : 0;
            } else if (r == 1 && Active("UIPopupLose", "buttonRevive")) {
                totals_.revivesVideo += Press("UIPopupLose", "buttonRevive") ? 1 : 0;
            } else if (Active("UIPopupLose", "buttonClose") && Chance(0.1)) {
                Press("UIPopupLose", "buttonClose");
            } else {
                Step("step 10");
            }
        } else if (top == "UIPopupConfirm") {
            Press("UIPopupConfirm", Chance(0.7) ? "buttonRestart" : "buttonHome");
        } else if (top == "UIPopupGetLives") {
            const int r = Pick(3);
            Press("UIPopupGetLives", r == 0   ? "buttonBuyWithCoin"
                                     : r == 1 ? "buttonBuyWithAds"
                                              : "buttonClose");
        } else if (top == "UIPopupExtra") {
            const int r = Pick(3);
            Press("UIPopupExtra", r == 0 ? "buttonGetWithCoin" : r == 1 ? "buttonGetWithAds" : "buttonClose");
        } else if (top == "UIPopupWarning") {
            if (Chance(0.5) && Active("UIPopupWarning", "buttonAccept"))
                Press("UIPopupWarning", "buttonAccept", "quit-level");
            else
                Press("UIPopupWarning", "buttonClose");
        } else if (top == "UISkinClaimed") {
            Press("UISkinClaimed", Active("UISkinClaimed", "buttonClaim") ? "buttonClaim" : "buttonContinue");
        } else if (top == "UIPopupCollection") {
            Press("UIPopupCollection", "buttonClose");
        } else if (top == "UIDailyRewards") {
            DailyRewards();
        } else if (top == "UIPopupDailyQuest") {
            DailyQuests();
        } else if (top == "UIHome") {
            Home();
        } else if (top == "UIGamePlay") {
            Gameplay(greedy);
        } else {
            Step("step 6");  // the loading screen, a transition, a reward display
        }
    }

    double Now() { return Cmd("state")["now"].get<double>(); }
    void Quit() {
        Cmd("quit");
        for (const auto& [k, n] : stepsBy_)
            if (n > 200) std::fprintf(stderr, "%8ld %s\n", n, k.c_str());
    }

  private:
    std::unique_ptr<Driver> d_;
    std::mt19937& random_;
    Totals& totals_;
    Json screens_ = Json::array();
    Json board_;
    Json adScreen_;
    Json lastEnd_;
    Json gameData_;
    double endGameTime_ = 0, gameTime_ = 0;
    bool paused_ = false;
    double unscaled_ = 0, endAt_ = 0, levelStartedAt_ = 0, networkBackAt_ = -1;
    bool lastClicked_ = false, adsUp_ = false;
    bool waitingInput_ = false, known_ = false, cutting_ = false;
    int coin_ = 0, lives_ = 0, magnet_ = 0, shuffle_ = 0;
    long rewardsGiven_ = 0, videosWatched_ = 0, acts_ = 0;
    bool trace_ = std::getenv("FRUITCUP_SOAK_TRACE") != nullptr;
    long traceFrom_ = EnvNumber("FRUITCUP_SOAK_TRACE", 0);  // a number: every command from that level end on
    std::deque<std::string> recent_;                        // the last steps, kept when tracing

  public:
    std::map<std::string, long> stepsBy_;
};

TEST(ScreenSoak, APlayerOfClicksAndTapsWithFailingServicesKeepsTheGameWhole) {
    const long levels = EnvNumber("FRUITCUP_SOAK_LEVELS", DEFAULT_LEVELS);
    const auto seed = static_cast<std::uint32_t>(EnvNumber("FRUITCUP_SOAK_SEED", 1));
    std::mt19937 random(seed);
    TestHttpServer server;
    AddRemoteRoutes(server);
    ASSERT_TRUE(server.Start());
    TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    Totals totals;
    double now = kStart;
    std::size_t rssAfterFirstHundred = 0;
    const auto began = std::chrono::steady_clock::now();
    while (totals.levels < levels && totals.breaches < 10) {
        SoakPlayer p(store, now, random, totals);
        p.Cmd(std::string("remote-url ") + server.Url(kRemoteRoutes[random() % std::size(kRemoteRoutes)]));
        const long until = std::min(levels, totals.levels + LEVELS_PER_LAUNCH);
        long scriptedAt = -1;
        while (totals.levels < until && totals.breaches < 10) {
            if (scriptedAt != totals.levels) {
                scriptedAt = totals.levels;
                p.ScriptServices();
                if (totals.levels % 15 == 14) {  // a new day comes while playing
                    p.Cmd("clock 86400");
                    ++totals.days;
                }
                if (totals.levels == 100 && rssAfterFirstHundred == 0) rssAfterFirstHundred = ResidentBytes();
            }
            p.Act(totals.levels % 2 == 0);
        }
        now = p.Now() + 60;
        p.Quit();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const std::size_t endRss = ResidentBytes();
    std::printf(
        "screen soak: %ld steps, %ld level ends (%ld won, %ld lost) in %.1f s, seed %u; %ld launches, %ld "
        "days, %ld "
        "backgrounds, %ld boosters pressed, %ld gifts pressed, revive buttons pressed %ld by coin and %ld by "
        "video, %ld "
        "videos "
        "watched, %ld ads cut short; resident %.1f MiB after 100 level ends, %.1f MiB at the end\n",
        totals.steps, totals.levels, totals.wins, totals.losses, seconds, seed, totals.launches, totals.days,
        totals.backgrounds, totals.boosters, totals.gifts, totals.revivesCoin, totals.revivesVideo,
        totals.videosWatched, totals.videosCut, static_cast<double>(rssAfterFirstHundred) / (1 << 20),
        static_cast<double>(endRss) / (1 << 20));
    EXPECT_EQ(totals.breaches, 0);
    EXPECT_GT(totals.wins, 0);
    EXPECT_GT(totals.losses, 0);
    if (CHECK_RESIDENT && levels >= 200 && rssAfterFirstHundred > 0) {
        EXPECT_LE(endRss, rssAfterFirstHundred + (std::size_t{1} << 20))
            << "resident memory grew by more than 1 MiB after the first hundred levels";
    }
}

}  // namespace
}  // namespace fruitcup::test
