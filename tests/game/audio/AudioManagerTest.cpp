// The audio manager on the silent backend: the game's clip list, throttled sounds, music fades
// on game time, track changes, mutes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "game/audio/AudioManager.h"
#include "game/session/GameManager.h"
#include "game/session/MainScene.h"
#include "tests/common/LogLines.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/TestWorld.h"

using engine::HeadlessAudioBackend;
using fruitcup::AudioData;
using fruitcup::AudioManager;
using fruitcup::test::LogLines;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The parameters run volume, spacing, length, while AudioData is built as clip, spacing, volume,
// so the two numbers change places here. The clip has an empty file name and a made-up length in
// seconds.
AudioData Track(const char* name, float volume, float spacing = 0, float length = 1) {
    return {std::make_shared<engine::AudioClip>(engine::AudioClip{name, "", length}), spacing, volume};
}

// Members are built from top to bottom and torn down in reverse, so their order is part of the
// fixture. Each test gets a new world and backend, and no manager exists until a test calls Make
// or Instance.
struct AudioManagerTest : ::testing::Test {
    HeadlessAudioBackend backend;  // outlives the world, whose players close their channels
    // Declared before the world so that the players in it are made and destroyed while the silent
    // backend is in use.
    engine::ScopedAudioBackend use{backend};
    fruitcup::test::TestWorld w;
    LogLines log;
    fruitcup::test::ResourceRoot root{FRUITCUP_TEST_DATA_DIR};

    // A manager with its own tables (set before creation) and a one-second fade.
    AudioManager& Make(std::vector<AudioData> music, std::vector<AudioData> sounds, float fade = 1.0f) {
        engine::Object* obj = w.scene().CreateObject("AudioManager");
        // An inactive object puts off the component's creation. On an active one it would run
        // inside AddComponent, before the tables and the fade are written.
        obj->SetActive(false);
        auto* m = obj->AddComponent<AudioManager>();
        m->musicTracks = std::move(music);
        m->soundTracks = std::move(sounds);
        m->crossFadeTransition = fade;
        obj->SetActive(true);  // creation runs here, with the tables in place
        return *m;
    }
    // The tests below count on these numbers: Theme rises to 0.5 and Calm to 0.8, Button lasts
    // 0.08 s and repeats after 0.1 s at the earliest, and the collect sounds last 0.35 s. The last
    // sound entry has no clip.
    AudioManager& MakeDefault() {
        return Make({Track("Theme", 0.5f), Track("Calm", 0.8f)},
                    {Track("Button", 0.8f, 0.1f, 0.08f), Track("Collect_1", 0.9f, 0, 0.35f),
                     Track("Collect_2", 0.9f, 0, 0.35f), AudioData{nullptr, 0, 1}});
    }
    // Empties the backend's list as it reads it, so each call gives just the sounds begun since
    // the one before.
    std::vector<std::string> Started() {
        std::vector<std::string> names;
        for (const auto& s : backend.Started()) names.push_back(s.clip);
        backend.ClearStarted();
        return names;
    }
    // Looks through channels 1 to 8 and returns the first whose clip has the music player's clip
    // name. The player must have a clip by then, because its name is read without a check.
    const HeadlessAudioBackend::Channel& MusicChannel(const AudioManager& m) {
        // The music player took the second channel the manager opened; find it by its clip.
        for (engine::AudioChannel c = 1; c <= 8; ++c)
            if (auto* ch = backend.Find(c); ch && ch->clip == m.MusicSource().Clip()->name) return *ch;
        // A function that returns a value cannot use ASSERT, so the failure is recorded and the
        // test goes on. The static channel gives the returned reference something that outlives
        // the call.
        ADD_FAILURE() << "no channel plays the music";
        static HeadlessAudioBackend::Channel none;
        return none;
    }
};

}  // namespace

TEST_F(AudioManagerTest, TheGamesClipListGivesEveryNameTheGamePlays) {
    AudioManager& m = AudioManager::Instance();
    // The streamed text is evaluated only when the expectation fails, that is when there is a
    // first line to show.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(m.HasMusic("Music"));
    EXPECT_FALSE(m.HasSound("Music")) << "the music track is not a sound";
    for (const char* name : {"Button", "Pickup", "Collect_1", "Collect_2", "Collect_3", "Toast", "GameOver",
                             "LevelComplete", "Count", "Received", "Explosion"}) {
        EXPECT_TRUE(m.HasSound(name)) << name;
        EXPECT_FALSE(m.HasMusic(name)) << name;
    }
    ASSERT_EQ(m.musicTracks.size(), 1u);
    EXPECT_FLOAT_EQ(m.musicTracks[0].Volume(), 0.5f);
    EXPECT_NEAR(m.musicTracks[0].Clip()->length, 12.0f, 1e-4);
    const AudioData& button = m.soundTracks.at(0);  // the list's order, music left out
    ASSERT_EQ(button.Clip()->name, "Button");
    EXPECT_FLOAT_EQ(button.Volume(), 0.8f);
    EXPECT_FLOAT_EQ(button.RepeatSpacing(), 0.1f);
}

// The order of the children is pinned as well: the sound player is child 0 and the music player
// child 1.
TEST_F(AudioManagerTest, CreationMakesASoundPlayerThenALoopingMusicPlayerAsChildren) {
    AudioManager& m = MakeDefault();
    engine::Object& owner = m.Owner();
    ASSERT_EQ(owner.ChildCount(), 2u);
    EXPECT_EQ(owner.Child(0)->GetComponent<engine::AudioPlayer>(), &m.SoundSource());
    EXPECT_EQ(owner.Child(1)->GetComponent<engine::AudioPlayer>(), &m.MusicSource());
    EXPECT_TRUE(m.MusicSource().Loop());
    EXPECT_EQ(m.MusicSource().OutputGroup(), m.musicMixer);
    EXPECT_EQ(m.SoundSource().OutputGroup(), m.soundMixer);
}

TEST_F(AudioManagerTest, AClipListIsCheckedAndEveryProblemNamesItsField) {
    // By index: 0 and 9 are good, 1 is no object, 2 has no name, 3 repeats a name, 4 is too loud,
    // 5 has a negative spacing, 6 names a file that does not exist, 7 leaves the data folder and 8
    // has text for a volume. That makes eight problems, one for each entry from 1 to 8.
    const std::string list = R"([
        {"name": "Music", "file": "sounds/Music.ogg", "volume": 0.5, "spacing": 0},
        "not a clip",
        {"file": "sounds/Button.ogg"},
        {"name": "Music", "file": "sounds/Pickup.ogg"},
        {"name": "Loud", "file": "sounds/Count.ogg", "volume": 1.5},
        {"name": "Early", "file": "sounds/Count.ogg", "spacing": -1},
        {"name": "Ghost", "file": "sounds/Ghost.ogg"},
        {"name": "Escape", "file": "../secret.ogg"},
        {"name": "Typo", "file": "sounds/Toast.ogg", "volume": "high"},
        {"name": "Toast", "file": "sounds/Toast.ogg", "volume": 0.8, "spacing": 0.5}
    ])";
    std::vector<AudioData> music, sounds;
    auto problems = AudioManager::ReadTrackList(list, "test.json", {"Music"}, music, sounds);
    const char* expected[] = {"test.json[1]",        "test.json[2].name",    "test.json[3].name",
                              "test.json[4].volume", "test.json[5].spacing", "test.json[6].file",
                              "test.json[7].file",   "test.json[8].volume"};
    // Must stop the test on a mismatch, since the loop below uses the index of a problem to read
    // the expected array.
    ASSERT_EQ(problems.size(), std::size(expected));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The wording after the field's name is left open.
    for (std::size_t i = 0; i < problems.size(); ++i)
        EXPECT_EQ(problems[i].rfind(expected[i], 0), 0u)
            << problems[i] << " should begin with " << expected[i];

    ASSERT_EQ(music.size(), 1u) << "a repeated name keeps its first entry";
    EXPECT_EQ(music[0].Clip()->name, "Music");
    // Loud and Early are kept with their values brought into range; Ghost and Escape without clip.
    ASSERT_EQ(sounds.size(), 5u);
    EXPECT_FLOAT_EQ(sounds[0].Volume(), 1.0f);
    EXPECT_FLOAT_EQ(sounds[1].RepeatSpacing(), 0.0f);
    EXPECT_FALSE(sounds[2].Clip());
    EXPECT_FALSE(sounds[3].Clip());
    EXPECT_EQ(sounds[4].Clip()->name, "Toast");

    // A root that is no array and text that does not parse are both reported as problems.
    EXPECT_FALSE(AudioManager::ReadTrackList("{}", "x.json", {}, music, sounds).empty());
    EXPECT_FALSE(AudioManager::ReadTrackList("not json", "x.json", {}, music, sounds).empty());
}

TEST_F(AudioManagerTest, ASoundIsHeldBackUntilItsSpacingOfRealTimeHasPassed) {
    AudioManager& m = MakeDefault();
    // Button's spacing is 0.1 s. Steps are real seconds since the previous press; the throttle
    // starts at 0, so a press earlier than 0.1 s after start is held back too.
    struct Press {
        double after;
        bool plays;
    };
    // The presses fall at 0.05, 0.15, 0.20, 0.40, 0.49, 0.51 and 0.51 s. The one at 0.49 is held
    // back, 0.09 s after the last start, and the one at 0.51 plays, 0.11 s after it. So spacing
    // counts from the last sound that started, and a press held back does not begin it anew.
    const Press presses[] = {{0.05, false}, {0.10, true}, {0.05, false}, {0.2, true},
                             {0.09, false}, {0.02, true}, {0.0, false}};
    for (const Press& p : presses) {
        if (p.after > 0) w.engine.RunFrame(0.0f, p.after);  // real time only: as if the game were frozen
        m.PlaySound("Button");
        // Started empties the list, so the count belongs to this press alone.
        EXPECT_EQ(Started().size(), p.plays ? 1u : 0u) << "at real time " << w.time().realtimeSinceStartup;
    }
}

TEST_F(AudioManagerTest, EachSoundHasItsOwnThrottleAndSoundsOverlap) {
    AudioManager& m = MakeDefault();
    // Gets past the first 0.1 s, in which Button would be held back because its throttle starts at
    // 0.
    w.Run(1);
    m.PlaySound("Collect_1");
    w.Frames(2);
    m.PlaySound("Collect_2");
    m.PlaySound("Button");
    EXPECT_EQ(Started(), (std::vector<std::string>{"Collect_1", "Collect_2", "Button"}));
    // Collect_1 has now played for about 0.333 s of its 0.35 s and Button is well past its 0.08 s.
    // A slightly longer wait would end Collect_1 too and break the count below.
    w.Run(0.3);
    auto sounding = backend.Sounding();
    ASSERT_EQ(sounding.size(), 2u) << "both collect sounds still play; the short button has ended";
    EXPECT_EQ(sounding[0].clip, "Collect_1");
    EXPECT_FLOAT_EQ(sounding[0].volumeScale, 0.9f) << "each sound plays at its own volume";
}

TEST_F(AudioManagerTest, BlankUnknownAndClipLessNamesPlayNothing) {
    AudioManager& m = MakeDefault();
    w.Run(1);
    // Besides blanks and an unknown name, this tries a known name in the wrong case and the name
    // of a music track, which the sound table must not answer to.
    for (const char* name : {"", " ", "\t", "Nope", "button", "Theme"}) m.PlaySound(name);
    EXPECT_TRUE(Started().empty());
    EXPECT_FALSE(m.HasSound("Nope"));
}

TEST_F(AudioManagerTest, AMutedSoundStillStartsAndIsThrottledSilently) {
    AudioManager& m = MakeDefault();
    w.Run(1);
    m.SetMuteSound(true);
    m.PlaySound("Button");
    m.PlaySound("Button");
    // Read straight from the backend, because the Started helper keeps only clip names and the
    // channel is needed below.
    auto started = backend.Started();
    ASSERT_EQ(started.size(), 1u);
    // The mute sits on the channel, so lifting it reaches a sound that is already playing, not
    // just later ones.
    EXPECT_TRUE(backend.Find(started[0].channel)->muted);
    m.SetMuteSound(false);
    EXPECT_FALSE(backend.Find(started[0].channel)->muted);
}

TEST_F(AudioManagerTest, InitialiseMutesWhatTheSwitchesTurnOff) {
    struct Case {
        bool music, sound;
    };
    // The arguments say what is switched on, so each mute is expected to be the opposite of its
    // argument.
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        fruitcup::test::TestWorld local;  // a fresh scene, so each case gets its own manager
        root.Set(FRUITCUP_TEST_DATA_DIR);
        AudioManager& m = AudioManager::Instance();
        m.Initialise(c.music, c.sound);
        EXPECT_EQ(m.MuteMusic(), !c.music);
        EXPECT_EQ(m.MuteSound(), !c.sound);
    }
}

TEST_F(AudioManagerTest, TheSessionsFirstFrameMutesAsThePlayersSwitchesSay) {
    fruitcup::BuildMainScene(w.engine);
    // Both switches must be set before the first frame runs, since that frame is what carries them
    // over to the audio manager.
    fruitcup::GameManager::Instance().gameData().settings.music = false;  // a new player's default
    fruitcup::GameManager::Instance().gameData().settings.sound = true;
    w.Frames(1);
    EXPECT_TRUE(AudioManager::Instance().MuteMusic());
    EXPECT_FALSE(AudioManager::Instance().MuteSound());
}

TEST_F(AudioManagerTest, MusicFadesInToItsVolumeOverTheFadeOfGameTime) {
    AudioManager& m = MakeDefault();
    m.PlayMusic("Theme", true);
    ASSERT_TRUE(m.MusicSource().IsPlaying());
    EXPECT_EQ(m.MusicSource().Clip()->name, "Theme");
    EXPECT_TRUE(MusicChannel(m).loop);
    // Frames since the call → the volume then (target 0.5 over 1 s of game time).
    struct Point {
        int frames;
        float volume;
    };
    // The volume is 0.5 × frames / 60: 15 frames are a quarter of the fade, so 0.125. At 0 frames
    // the music already plays, but in silence.
    const Point points[] = {{0, 0.0f}, {15, 0.125f}, {30, 0.25f}, {45, 0.375f}};
    int done = 0;
    for (const Point& p : points) {
        // The points count frames from the call, so only the difference to the previous point is
        // run.
        w.Frames(static_cast<std::uint64_t>(p.frames - done));
        done = p.frames;
        EXPECT_NEAR(m.MusicSource().Volume(), p.volume, 1e-4) << "after " << p.frames << " frames";
        EXPECT_NEAR(MusicChannel(m).volume, p.volume, 1e-4) << "the channel follows the player";
    }
    // This makes 62 frames, two more than the fade needs, so rounding in the summed steps cannot
    // leave it short of its end.
    w.Frames(17);
    EXPECT_FLOAT_EQ(m.MusicSource().Volume(), 0.5f) << "the fade ends exactly on the target";
}

TEST_F(AudioManagerTest, AFadeWaitsWhileGameTimeIsFrozen) {
    AudioManager& m = MakeDefault();
    m.PlayMusic("Theme", true);
    w.Frames(30);
    const float half = m.MusicSource().Volume();
    w.time().timeScale = 0;
    // Two seconds of frames would finish the fade twice over if it followed real time.
    w.Frames(120);
    EXPECT_FLOAT_EQ(m.MusicSource().Volume(), half);
    w.time().timeScale = 1;
    // With the 30 frames before the freeze this makes 70, enough for the one-second fade.
    w.Frames(40);
    EXPECT_FLOAT_EQ(m.MusicSource().Volume(), 0.5f);
}

TEST_F(AudioManagerTest, PlayingTheTrackThatPlaysChangesNothing) {
    AudioManager& m = MakeDefault();
    m.PlayMusic("Theme", true);
    w.Frames(30);
    // No frame runs between this reading and the second call, so the start time and the volume
    // must match exactly.
    const double startedAt = MusicChannel(m).startedAt;
    const float volume = m.MusicSource().Volume();
    m.PlayMusic("Theme", true);
    EXPECT_EQ(MusicChannel(m).startedAt, startedAt) << "not restarted";
    EXPECT_FLOAT_EQ(m.MusicSource().Volume(), volume);
    w.Frames(40);
    EXPECT_FLOAT_EQ(m.MusicSource().Volume(), 0.5f) << "and no second fade pulls it anywhere";
}

TEST_F(AudioManagerTest, AnotherTrackFadesTheFirstOutThenFadesItselfIn) {
    AudioManager& m = MakeDefault();
    m.PlayMusic("Theme", true);
    // Lets the fade-in finish, so that the fade-out starts from the full 0.5 and is at 0.25 after
    // 30 frames.
    w.Frames(70);
    m.PlayMusic("Calm", false);
    w.Frames(30);
    EXPECT_EQ(m.MusicSource().Clip()->name, "Theme") << "the old track fades out first";
    EXPECT_NEAR(m.MusicSource().Volume(), 0.25f, 1e-4);
    // Frame 61 after the call: the fade-out has ended, the clip has been swapped and the new fade
    // has barely begun.
    w.Frames(31);
    EXPECT_EQ(m.MusicSource().Clip()->name, "Calm");
    EXPECT_TRUE(m.MusicSource().IsPlaying());
    EXPECT_FALSE(MusicChannel(m).loop) << "played as asked: once";
    EXPECT_LT(m.MusicSource().Volume(), 0.1f) << "and fades in from silence";
    w.Frames(62);
    EXPECT_FLOAT_EQ(m.MusicSource().Volume(), 0.8f);
}

TEST_F(AudioManagerTest, TracksAskedForDuringAFadeOutFollowEachOther) {
    AudioManager& m = Make({Track("A", 0.5f), Track("B", 0.6f), Track("C", 0.7f)}, {});
    m.PlayMusic("A", true);
    w.Frames(70);
    m.PlayMusic("B", true);
    w.Frames(10);
    m.PlayMusic("C", true);  // a second fade-out starts; the tracks follow as the fades end
    // It is now 70 frames since B was asked for and 60 since C, so the first fade-out has put B on
    // while C has yet to follow.
    w.Frames(60);
    EXPECT_EQ(m.MusicSource().Clip()->name, "B");
    // Long enough for the fades still running to end, whatever their overlap.
    w.Frames(200);
    EXPECT_EQ(m.MusicSource().Clip()->name, "C") << "the last track asked for is the one left playing";
    EXPECT_TRUE(m.MusicSource().IsPlaying());
    EXPECT_FLOAT_EQ(m.MusicSource().Volume(), 0.7f);
}

TEST_F(AudioManagerTest, MutedMusicStartsSilentlyAndIsHeardAtOnceWhenUnmuted) {
    AudioManager& m = MakeDefault();
    m.Initialise(false, true);
    m.PlayMusic("Theme", true);
    EXPECT_TRUE(m.MusicSource().IsPlaying());
    EXPECT_TRUE(MusicChannel(m).muted);
    // The fade is over by now, so unmuting gives the full volume at once instead of starting a
    // fade.
    w.Frames(70);
    m.SetMuteMusic(false);
    EXPECT_FALSE(MusicChannel(m).muted);
    EXPECT_FLOAT_EQ(MusicChannel(m).volume, 0.5f) << "the fade went on while muted";
}

TEST_F(AudioManagerTest, StopMusicFadesOutThenStops) {
    AudioManager& m = MakeDefault();
    // Addresses are compared, as the call must return this very manager and not a copy.
    EXPECT_EQ(&m.StopMusic(), &m) << "with nothing playing it does nothing and returns the manager";
    m.PlayMusic("Theme", true);
    w.Frames(70);
    m.StopMusic();
    w.Frames(30);
    EXPECT_TRUE(m.MusicSource().IsPlaying());
    EXPECT_NEAR(m.MusicSource().Volume(), 0.25f, 1e-4);
    // The player stops only when the fade-out is through: still playing at 30 frames, stopped at
    // 61.
    w.Frames(31);
    EXPECT_FALSE(m.MusicSource().IsPlaying());
    EXPECT_FLOAT_EQ(m.MusicSource().Volume(), 0.0f);
}

TEST_F(AudioManagerTest, UnknownMusicAndTracksWithoutClipAreIgnored) {
    AudioManager& m = Make({Track("Theme", 0.5f), AudioData{nullptr, 0, 1}}, {Track("Button", 1)});
    // Button does exist, but only as a sound, so asking for it as music must find nothing.
    for (const char* name : {"Nope", "", "Button"}) m.PlayMusic(name, true);
    EXPECT_FALSE(m.MusicSource().IsPlaying());
    EXPECT_FALSE(m.MusicSource().Clip());
}

TEST_F(AudioManagerTest, AZeroFadeGoesStraightToTheTarget) {
    AudioManager& m = MakeDefault();
    // Set after creation, so the test also shows that the fade's length is not fixed when the
    // manager is made.
    m.crossFadeTransition = 0;
    m.PlayMusic("Theme", true);
    w.Frames(1);
    EXPECT_FLOAT_EQ(m.MusicSource().Volume(), 0.5f);
    m.PlayMusic("Calm", true);
    // Leaves frames for the fade-out, the swap and the fade-in, which still follow one another
    // when each takes no time.
    w.Frames(3);
    EXPECT_EQ(m.MusicSource().Clip()->name, "Calm");
    EXPECT_FLOAT_EQ(m.MusicSource().Volume(), 0.8f);
}
