#include "app/driver/Driver.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/GameHelper.h"
#include "game/screens/Screens.h"
#include "game/services/ServicesSetup.h"
#include "game/session/Boot.h"
#include "game/session/GameManager.h"

namespace fruitcup {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool ParseDouble(std::string_view s, double& out) {
    s = Trim(s);
    if (s.empty()) return false;
    std::string text(s);
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

bool ParseCount(std::string_view s, std::uint64_t& out) {
    s = Trim(s);
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The longest run or step one command may ask for, so a typo cannot hang a test for hours.
constexpr std::uint64_t kMaxFrames = 10'000'000;

}  // namespace

void RegisterScreenshotCommands(Driver& driver);  // ScreenshotCommands.cpp

Driver::Driver(DriverOptions options) : options_(std::move(options)) {
    double start = options_.now ? *options_.now : engine::SystemClock().UtcSeconds();
    int offset = options_.tzOffset ? *options_.tzOffset : engine::SystemClock().StandardOffsetSeconds();
    clock_ = std::make_unique<engine::ManualClock>(start, offset);
    if (options_.seed) GameExtensions::Seed(*options_.seed);

    if (options_.prefsPath.empty()) {
        prefs_ = std::make_unique<engine::MemoryPrefStore>();
    } else {
        auto store = std::make_unique<engine::SqlitePrefStore>(options_.prefsPath);
        if (!store->Ok()) {
            error_ = "cannot open the preference store " + options_.prefsPath + ": " + store->Error();
            return;
        }
        prefs_ = std::move(store);
    }
    engine_ = std::make_unique<engine::Engine>();
    engine_->SetClock(clock_.get());
    engine_->SetPrefs(prefs_.get());
    backend_ =
        std::make_unique<engine::HeadlessBackend>(*engine_, options_.screenWidth, options_.screenHeight);
    backend_->AdvanceClockWithFrames(clock_.get());
    if (DataReport data = LoadDesignerData(options_.dataDir); !data.Ok()) {
        error_ = "the designer data has " + std::to_string(data.Problems().size()) + " problem(s):\n" +
                 data.Text();
        return;
    }
    SceneOptions scene;
    scene.bare = options_.bare;
    // The folder of the store stands for the per-user data folder: the event file goes beside it.
    if (!options_.prefsPath.empty())
        scene.eventsFile = (std::filesystem::path(options_.prefsPath).parent_path() / EVENTS_FILE).string();
    BuildMainScene(*engine_, scene);
    InstallScreens(GameManager::Instance());
    RegisterCoreCommands();
}

Driver::~Driver() {
    backend_.reset();
    engine_.reset();  // the scene goes before the store and clock it uses
}

void Driver::Register(std::string name, Handler handler) {
    commands_[std::move(name)] = std::move(handler);
}

void Driver::RegisterStateField(std::string name, std::function<engine::Json()> field) {
    for (auto& [existing, fn] : stateFields_)
        if (existing == name) {
            fn = std::move(field);
            return;
        }
    stateFields_.emplace_back(std::move(name), std::move(field));
}

Driver::Handler Driver::Command(std::string_view name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? Handler{} : it->second;
}

std::function<engine::Json()> Driver::StateField(std::string_view name) const {
    for (const auto& [existing, fn] : stateFields_)
        if (existing == name) return fn;
    return {};
}

std::string Driver::Execute(std::string_view line) {
    engine::Json answer = engine::Json::object();
    line = Trim(line);
    auto space = line.find(' ');
    std::string_view name = line.substr(0, space);
    std::string_view args =
        space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space + 1));
    auto fail = [&](const std::string& message) {
        answer["ok"] = false;
        answer["error"] = message;
        return answer.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    };
    if (!Ok()) return fail(error_);
    if (name.empty()) return fail("empty command");
    if (finished_) return fail("the game has quit");
    auto it = commands_.find(name);
    if (it == commands_.end()) return fail("unknown command: " + std::string(name));
    Answer a = it->second(args);
    if (!a.error.empty()) return fail(a.error);
    answer["ok"] = true;
    for (auto& [k, v] : a.fields.items()) answer[k] = v;
    return answer.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

engine::Json Driver::State() {
    auto& e = *engine_;
    engine::Json s = engine::Json::object();
    s["frame"] = e.time.frameCount;
    s["time"] = e.time.time;
    s["unscaledTime"] = e.time.unscaledTime;
    s["now"] = GameHelper::Now();
    s["gameData"] = engine::ToJsonValue(GameManager::Instance().gameData());
    for (auto& [name, field] : stateFields_) s[name] = field();
    return s;
}

void Driver::RegisterCoreCommands() {
    Register("step", [this](std::string_view args) {
        std::uint64_t n = 0;
        if (!ParseCount(args, n) || n > kMaxFrames)
            return Answer::Fail("step takes a frame count from 0 to 10000000");
        backend_->RunFrames(n);
        return Answer::Ok({{"frame", engine_->time.frameCount}});
    });
    Register("run", [this](std::string_view args) {
        double seconds = 0;
        if (!ParseDouble(args, seconds) || seconds < 0 || seconds / backend_->Step() > kMaxFrames)
            return Answer::Fail("run takes a non-negative number of seconds");
        backend_->RunFor(seconds);
        return Answer::Ok({{"frame", engine_->time.frameCount}});
    });
    Register("clock", [this](std::string_view args) {
        double seconds = 0;
        if (!ParseDouble(args, seconds)) return Answer::Fail("clock takes a number of seconds");
        clock_->Advance(seconds);
        return Answer::Ok({{"now", GameHelper::Now()}});
    });
    Register("pause", [this](std::string_view) {
        engine_->SetPaused(true);
        return Answer::Ok();
    });
    Register("resume", [this](std::string_view) {
        engine_->SetPaused(false);
        return Answer::Ok();
    });
    Register("quit", [this](std::string_view) {
        engine_->Quit();
        finished_ = true;
        return Answer::Ok();
    });
    Register("state", [this](std::string_view) { return Answer::Ok(State()); });
    Register("prefs", [this](std::string_view args) {
        if (args.empty()) return Answer::Fail("prefs takes a key");
        auto v = prefs_->GetString(args);
        return Answer::Ok({{"value", v ? engine::Json(*v) : engine::Json(nullptr)}});
    });
    Register("prefs-set", [this](std::string_view args) {
        auto space = args.find(' ');
        if (args.empty() || space == std::string_view::npos)
            return Answer::Fail("prefs-set takes a key and a text");
        if (!prefs_->SetString(args.substr(0, space), args.substr(space + 1)))
            return Answer::Fail("the preference store refused the write");
        return Answer::Ok();
    });
    Register("patch", [this](std::string_view args) {
        engine::Json patch = engine::Json::parse(args.begin(), args.end(), nullptr, false);
        if (patch.is_discarded() || !patch.is_object()) return Answer::Fail("patch takes a JSON object");
        GameData& data = GameManager::Instance().gameData();
        engine::Json merged = engine::ToJsonValue(data);
        merged.merge_patch(patch);
        GameData next = data;
        engine::ReadResult r;
        engine::FromJsonValue(merged, next, "", r);
        if (!r.Clean()) {
            std::string keys;
            for (auto& p : r.problems) keys += (keys.empty() ? "" : ", ") + p;
            return Answer::Fail("patch has values of the wrong type: " + keys);
        }
        data = std::move(next);
        return Answer::Ok();
    });
    RegisterEconomyCommands(*this);
    RegisterBoardCommands(*this);
    RegisterUiCommands(*this);
    RegisterServiceCommands(*this);
    RegisterScreenshotCommands(*this);
}

}  // namespace fruitcup
