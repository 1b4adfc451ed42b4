#include "tests/fuzz/targets/FuzzTargets.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/data/Json.h"
#include "engine/data/PrefStore.h"
#include "engine/data/Record.h"
#include "engine/data/Template.h"
#include "engine/runtime/Engine.h"
#include "game/config/DataValidation.h"
#include "game/config/GameConfig.h"
#include "game/services/FirebaseSDK.h"
#include "game/services/RemoteConfigData.h"
#include "game/session/GameManager.h"
#include "game/session/MainScene.h"
#include "sdk/remoteconfig/RemoteConfigSdk.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzHarness.h"

namespace fruitcup::fuzz {
namespace {

namespace fs = std::filesystem;
using engine::Json;

std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

DriverOptions Options(const std::string& dataDir) {
    DriverOptions o;
    o.now = 1700000000.0;
    o.tzOffset = 0;
    o.seed = 7;
    o.dataDir = dataDir;
    o.bare = true;
    return o;
}

// A driver kept from input to input (starting one reads the whole data folder), made anew after
// `quit` and every so many inputs so that what one input leaves cannot pile up for ever.
class KeptDriver {
  public:
    Driver& Get() {
        if (!driver_ || driver_->Finished() || ++uses_ > 2000) {
            driver_.reset();
            uses_ = 0;
            driver_ = std::make_unique<Driver>(Options(FRUITCUP_DEFAULT_DATA_DIR));
            if (!driver_->Ok()) Finding("the driver does not start: " + driver_->Error());
        }
        return *driver_;
    }
    void Reset() { driver_.reset(); }

  private:
    std::unique_ptr<Driver> driver_;
    int uses_ = 0;
};

// Kept on the heap and never destroyed at exit: a driver taken down by the static destructors
// would meet the engine's own statics already gone.
KeptDriver& g_recordDriver = *new KeptDriver;
KeptDriver& g_answerDriver = *new KeptDriver;
KeptDriver& g_linesDriver = *new KeptDriver;

// The remote record in use reads back as saved; with `stored`, what the game stored reads too.
void CheckRemoteRecord(engine::Engine& engine, bool stored) {
    const RemoteConfigData& remote = FirebaseSDK::Instance().RemoteConfig();
    CheckReadsBack(remote, "RemoteConfigData");
    if (auto text = engine.Prefs().GetString(RemoteConfigData::kStoreKey); text && stored) {
        RemoteConfigData back;
        if (!engine::FromJson(*text, back).ok)
            Finding("the stored RemoteConfigData cannot be read: " + *text);
    }
}

// ---- the designer data: a copy of the game's data folder, one file changed per input ----

std::unique_ptr<DataCopy> g_data;

}  // namespace

int StoredRecord(const std::uint8_t* data, std::size_t size) {
    const std::string text(Text(data, size));
    Driver& driver = g_recordDriver.Get();
    engine::Engine& engine = driver.GetEngine();
    // The game's record.
    engine.Prefs().SetString(GameData::kStoreKey, text);
    GameManager& game = GameManager::Instance();
    game.LoadData();
    CheckPlayable(game.gameData());
    CheckReadsBack(game.gameData(), "GameData");
    // What loaded can be played and saved.
    Expect(driver, "load");
    Expect(driver, "step 2");
    if (!game.SaveData()) Finding("the loaded record could not be saved");
    // The remote record.
    engine.Prefs().SetString(RemoteConfigData::kStoreKey, text);
    FirebaseSDK::Instance().LoadRemoteData();
    CheckRemoteRecord(engine, false);
    return 0;
}

int RemoteAnswer(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = Text(data, size);
    const std::size_t eol = input.find('\n');
    const std::string_view head = input.substr(0, eol);
    sdk::HttpResponse http;
    if (eol != std::string_view::npos) http.body = std::string(input.substr(eol + 1));
    const std::size_t space = head.find(' ');
    const std::string_view first = head.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view{} : head.substr(space + 1);
    if (first == "canceled") {
        http.canceled = true;
    } else if (first == "none") {
        http.error = std::string(rest);
    } else {
        http.answered = true;
        http.status = std::strtol(std::string(first).c_str(), nullptr, 10);
        if (space != std::string_view::npos) http.retryAfter = std::string(rest);
    }

    Driver& driver = g_answerDriver.Get();
    engine::Engine& engine = driver.GetEngine();
    sdk::RemoteConfigSdk& remote = sdk::RemoteConfigSdk::Instance();
    const sdk::RemoteConfigSdk::Outcome outcome =
        sdk::RemoteConfigSdk::ReadAnswer(http, remote.GetDefaults());
    using Kind = sdk::RemoteConfigSdk::Outcome::Kind;
    if (outcome.kind == Kind::Error && outcome.error.empty() && http.answered)
        Finding("a failed fetch without a reason");
    if (outcome.kind != Kind::Success && !outcome.values.empty()) Finding("a failed fetch with values");
    remote.Finish(outcome, {});
    const sdk::FetchInfo& info = remote.Info();
    if (!std::isfinite(info.throttledEndTime)) Finding("a throttle that never ends");
    if ((info.lastFetchStatus == sdk::LastFetchStatus::Success) != (outcome.kind == Kind::Success))
        Finding("the fetch information does not say how the fetch ended");
    if (info.lastFetchStatus == sdk::LastFetchStatus::Success) {
        remote.Activate();
        FirebaseSDK::Instance().RefrectRemoteData();
    }
    CheckRemoteRecord(engine, true);
    Expect(driver, "step 1");
    return 0;
}

int DesignerData(const std::uint8_t* data, std::size_t size) {
    if (!g_data) {
        // A game started once makes every component and screen type known, as in the programs,
        // so that the screens' templates are read whole.
        { Driver known(Options(FRUITCUP_DEFAULT_DATA_DIR)); }
        g_data = std::make_unique<DataCopy>(FRUITCUP_DEFAULT_DATA_DIR, "fruitcup-libfuzzer");
    }
    const DataCopy& copy = *g_data;
    const std::string_view input = Text(data, size);
    const std::size_t eol = input.find('\n');
    const std::string_view name = input.substr(0, eol);
    const std::string_view text = eol == std::string_view::npos ? std::string_view{} : input.substr(eol + 1);
    // The file named, else one picked by the name's bytes (so that a changed name still lands).
    auto found = std::find(copy.files.begin(), copy.files.end(), name);
    std::size_t file = static_cast<std::size_t>(found - copy.files.begin());
    if (found == copy.files.end()) file = std::hash<std::string_view>{}(name) % copy.files.size();
    copy.Write(file, text);
    {
        // The check at start, as the programs run it, in a scene of its own.
        const CheckScene scene;
        engine::Resources::ClearCache();
        const DataReport report = LoadDesignerData(copy.dir.string());
        CheckReport(report);
        // A template is read by the template reader, whatever the check said of the rest.
        const std::string& path = copy.files[file];
        if (path.starts_with("UI/") || path.starts_with("Objects/")) {
            engine::Resources::SetRoot(copy.dir.string());
            (void)engine::Resources::LoadTemplate(std::string_view(path).substr(0, path.size() - 5));
        }
        engine::Resources::ClearCache();
    }
    copy.Write(file, copy.texts[file]);
    return 0;
}

int DriverLines(const std::uint8_t* data, std::size_t size) {
    std::string_view input = Text(data, size);
    int lines = 0;
    while (!input.empty() && lines < 64) {
        const std::size_t eol = input.find('\n');
        const std::string_view line = input.substr(0, eol);
        input = eol == std::string_view::npos ? std::string_view{} : input.substr(eol + 1);
        if (TooSlow(line)) continue;
        Driver& driver = g_linesDriver.Get();
        CheckAnswer(line, driver.Execute(line));
        ++lines;
    }
    Driver& driver = g_linesDriver.Get();
    CheckClock(Expect(driver, "state"));
    return 0;
}

void Reset() {
    g_recordDriver.Reset();
    g_answerDriver.Reset();
    g_linesDriver.Reset();
    g_data.reset();
    engine::Resources::ClearCache();
}

}  // namespace fruitcup::fuzz
