// Players on the silent backend: main clip and one-shots, volume and mute, channels, the
// listener volume, and players read from templates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/data/Template.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/TestWorld.h"

using engine::AudioClip;
using engine::AudioPlayer;
using engine::HeadlessAudioBackend;

namespace {

// Makes a clip from a name and a length in seconds, with no sound file behind it. The length is
// what decides when the silent backend counts the clip as over.
std::shared_ptr<const AudioClip> Clip(const char* name, float length) {
    return std::make_shared<AudioClip>(AudioClip{name, "", length});
}

// Each test gets a new fixture, so channel numbers, the log of starts and the listener volume
// begin afresh.
struct AudioPlayerTest : ::testing::Test {
    HeadlessAudioBackend backend;  // outlives the world, whose players close their channels
    // Makes this backend the current one before the world exists, and gives way to the previous
    // one only after the world is gone.
    engine::ScopedAudioBackend use{backend};
    fruitcup::test::TestWorld w;

    // The scene owns the player; the reference holds until its object is destroyed.
    AudioPlayer& MakePlayer(const char* name = "Player") {
        return *w.scene().CreateObject(name)->AddComponent<AudioPlayer>();
    }
};

}  // namespace

TEST_F(AudioPlayerTest, AMainClipPlaysForItsLengthOfRealTimeUnlessLooped) {
    struct Case {
        bool loop;
        float timeScale;
        bool playingAfter1s;
    };
    // Sound goes on at the speed of the wall, whatever the game's time scale.
    const Case cases[] = {{false, 1, false}, {false, 0, false}, {true, 1, true}, {true, 0, true}};
    // The clip lasts 0.5 s, so every case still plays at 0.4 s and only the looped ones at 1.0 s.
    // A player that followed scaled time would never finish at a time scale of 0.
    for (const Case& c : cases) {
        AudioPlayer& p = MakePlayer();
        p.SetClip(Clip("Jingle", 0.5f));
        p.SetLoop(c.loop);
        w.time().timeScale = c.timeScale;
        p.Play();
        EXPECT_TRUE(p.IsPlaying());
        // Run counts unscaled time, so it ends even when the time scale is 0.
        w.Run(0.4);
        EXPECT_TRUE(p.IsPlaying()) << "loop " << c.loop << ", scale " << c.timeScale;
        w.Run(0.6);
        EXPECT_EQ(p.IsPlaying(), c.playingAfter1s) << "loop " << c.loop << ", scale " << c.timeScale;
        p.Stop();
        EXPECT_FALSE(p.IsPlaying());
    }
}

TEST_F(AudioPlayerTest, PlayWithoutAClipDoesNothing) {
    AudioPlayer& p = MakePlayer();
    p.Play();
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(backend.OpenChannels(), 0u) << "nothing to play: no channel is taken";
}

TEST_F(AudioPlayerTest, OneShotsOverlapEachOtherAndTheMainClip) {
    AudioPlayer& p = MakePlayer();
    p.SetClip(Clip("Theme", 10));
    p.SetLoop(true);
    p.Play();
    auto one = Clip("Collect_1", 0.35f);
    auto two = Clip("Collect_2", 0.35f);
    p.PlayOneShot(*one, 0.9f);
    w.Frames(3);
    p.PlayOneShot(*two, 0.5f);
    auto sounding = backend.Sounding();
    // Sounding lists one-shots only: the looping main clip is playing too and is not among the
    // two.
    ASSERT_EQ(sounding.size(), 2u);
    EXPECT_EQ(sounding[0].clip, "Collect_1");
    EXPECT_EQ(sounding[1].clip, "Collect_2");
    EXPECT_FLOAT_EQ(sounding[1].volumeScale, 0.5f);
    EXPECT_TRUE(p.IsPlaying()) << "one-shots leave the main clip alone";

    p.Stop();  // stops the main clip only
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(backend.Sounding().size(), 2u) << "started one-shots play to their end";
    // The second one-shot began 3 frames, or 0.05 s, after the first, so they end at 0.35 s and
    // 0.40 s. This run reaches about 0.37 s, between the two ends, and the next about 0.47 s, past
    // both.
    w.Run(0.32);
    EXPECT_EQ(backend.Sounding().size(), 1u) << "the first ends 0.35 s after its start";
    w.Run(0.1);
    EXPECT_TRUE(backend.Sounding().empty());
    ASSERT_EQ(backend.Started().size(), 2u) << "the log keeps every start";
}

TEST_F(AudioPlayerTest, VolumeAndMuteReachTheChannelAtOnce) {
    AudioPlayer& p = MakePlayer();
    p.SetClip(Clip("Theme", 10));
    p.Play();
    // Play opened the first channel of a new backend, which has the number 1.
    const HeadlessAudioBackend::Channel* ch = backend.Find(1);
    ASSERT_NE(ch, nullptr);
    struct Case {
        float set;
        float expected;
    };
    // Values outside 0 to 1 go to the nearer end and NaN becomes 0. NaN needs its own care in a
    // clamp, because every ordering comparison with it is false.
    const Case cases[] = {{0.25f, 0.25f}, {0, 0}, {1, 1}, {1.5f, 1}, {-0.5f, 0}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        p.SetVolume(c.set);
        EXPECT_FLOAT_EQ(p.Volume(), c.expected) << c.set;
        // Read through the pointer found earlier with no frame run in between, so the setter
        // itself must pass the value on to the open channel.
        EXPECT_FLOAT_EQ(ch->volume, c.expected) << c.set;
    }
    p.SetMute(true);
    EXPECT_TRUE(ch->muted);
    EXPECT_TRUE(p.IsPlaying()) << "muting does not stop anything";
    p.SetMute(false);
    EXPECT_FALSE(ch->muted);
}

TEST_F(AudioPlayerTest, SettingsMadeBeforeTheFirstSoundApplyToItsChannel) {
    AudioPlayer& p = MakePlayer();
    // No sound has been started yet, so the player has to remember both settings and hand them
    // over once a channel is opened.
    p.SetVolume(0.3f);
    p.SetMute(true);
    auto clip = Clip("Tock", 0.1f);
    p.PlayOneShot(*clip);
    // The log entry of a start names the channel it went to; at() throws if nothing was started,
    // instead of reading past the end.
    const HeadlessAudioBackend::Channel* ch = backend.Find(backend.Started().at(0).channel);
    ASSERT_NE(ch, nullptr);
    EXPECT_FLOAT_EQ(ch->volume, 0.3f);
    EXPECT_TRUE(ch->muted);
}

TEST_F(AudioPlayerTest, EachPlayerHasItsOwnChannelGivenBackWhenItIsDestroyed) {
    AudioPlayer& a = MakePlayer("A");
    AudioPlayer& b = MakePlayer("B");
    auto clip = Clip("Tock", 0.1f);
    a.PlayOneShot(*clip);
    b.PlayOneShot(*clip);
    ASSERT_EQ(backend.OpenChannels(), 2u);
    EXPECT_NE(backend.Started()[0].channel, backend.Started()[1].channel);
    b.SetMute(true);
    EXPECT_FALSE(backend.Find(backend.Started()[0].channel)->muted) << "a's channel is not b's";

    w.scene().Destroy(&a.Owner());
    // The count is taken after a frame, so the test does not ask for the channel to be closed
    // within Destroy itself.
    w.Frames(1);
    EXPECT_EQ(backend.OpenChannels(), 1u);
}

TEST_F(AudioPlayerTest, ACopyKeepsTheSettingsButPlaysNothing) {
    AudioPlayer& p = MakePlayer();
    p.SetClip(Clip("Theme", 10));
    p.SetLoop(true);
    p.SetVolume(0.4f);
    p.SetOutputGroup("Music");
    p.Play();
    engine::Object* copy = w.scene().Instantiate(p.Owner());
    auto* q = copy->GetComponent<AudioPlayer>();
    ASSERT_NE(q, nullptr);
    // The copy shares the clip with the original, while the playing state and the channel stay
    // behind.
    EXPECT_EQ(q->Clip(), p.Clip());
    EXPECT_TRUE(q->Loop());
    EXPECT_FLOAT_EQ(q->Volume(), 0.4f);
    EXPECT_EQ(q->OutputGroup(), "Music");
    EXPECT_FALSE(q->IsPlaying());
    // Had the copy taken over the original's channel as well, this call would silence the
    // original.
    q->Stop();
    EXPECT_TRUE(p.IsPlaying()) << "stopping the copy must not stop the original's channel";
}

TEST_F(AudioPlayerTest, TheLogKeepsTheLatestStartsAndTheVoicesTheLatestSounds) {
    AudioPlayer& p = MakePlayer();
    auto clip = Clip("Tick", 5);
    const std::size_t total = HeadlessAudioBackend::kLogSize + 10;
    // No frame runs in this loop and each clip lasts 5 s, so no sound ends by itself and only the
    // limits can shorten the two lists. The scale alternates between 0 and 1, and starts at scale
    // 0 take a place in the log like the others.
    for (std::size_t i = 0; i < total; ++i) p.PlayOneShot(*clip, static_cast<float>(i % 2));
    EXPECT_EQ(backend.Started().size(), HeadlessAudioBackend::kLogSize);
    // The log holds kLogSize entries and the loop makes 10 more starts than that, so 10 are
    // counted as dropped.
    EXPECT_EQ(backend.DroppedStarts(), 10u);
    EXPECT_EQ(backend.Sounding().size(), HeadlessAudioBackend::kVoices) << "the oldest voices are cut";
}

TEST_F(AudioPlayerTest, TheListenerVolumeIsClampedAndBelongsToTheBackend) {
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1);
    engine::AudioListener::SetVolume(0);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0);
    EXPECT_FLOAT_EQ(backend.ListenerVolume(), 0);
    engine::AudioListener::SetVolume(3);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1);
    // NaN is set while the volume is 1, so the 0 read next is a real change and not a leftover.
    engine::AudioListener::SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0);
    {
        HeadlessAudioBackend other;
        // Declared after the backend it selects, so the earlier backend is current again before
        // this one is destroyed.
        engine::ScopedAudioBackend useOther(other);
        EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1) << "each backend has its own listener";
    }
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0) << "the previous backend is current again";
}

TEST_F(AudioPlayerTest, ATemplateSetsThePlayersFields) {
    // Must come before BuildTemplate, which has to know the type name "AudioPlayer" to make the
    // component.
    engine::RegisterAudioComponents();
    // Clip paths in the templates are taken relative to this folder.
    fruitcup::test::ResourceRoot root(FRUITCUP_TEST_DATA_DIR);
    struct Case {
        const char* what;
        const char* json;
        bool clean;
        const char* clip;
    };
    // Leaving the clip out is clean, but naming one that cannot be used is a problem, whether the
    // file is missing or the path climbs out of the data folder.
    const Case cases[] = {
        {"every field",
         R"({"components":[{"type":"AudioPlayer","clip":"sounds/Button.ogg","loop":true,"volume":0.7,"mute":true,"outputGroup":"Sound"}]})",
         true, "Button"},
        {"no clip", R"({"components":[{"type":"AudioPlayer","volume":0.7}]})", true, nullptr},
        {"a missing sound file", R"({"components":[{"type":"AudioPlayer","clip":"sounds/Nope.ogg"}]})", false,
         nullptr},
        {"a path out of the data folder", R"({"components":[{"type":"AudioPlayer","clip":"../secret.ogg"}]})",
         false, nullptr},
    };
    for (const Case& c : cases) {
        engine::ReadResult r;
        engine::Object* root =
            engine::Resources::BuildTemplate(w.scene(), engine::Json::parse(c.json), c.what, r);
        // A bad clip does not stop the build: the object and its player are still made, the player
        // has no clip, and the trouble is listed in the result.
        ASSERT_NE(root, nullptr) << c.what;
        EXPECT_EQ(r.Clean(), c.clean) << c.what;
        auto* p = root->GetComponent<AudioPlayer>();
        ASSERT_NE(p, nullptr) << c.what;
        if (c.clip) {
            ASSERT_TRUE(p->Clip()) << c.what;
            // The clip is named after its file without folder or extension: sounds/Button.ogg
            // gives Button.
            EXPECT_EQ(p->Clip()->name, c.clip);
            EXPECT_TRUE(p->Loop());
            EXPECT_FLOAT_EQ(p->Volume(), 0.7f);
            EXPECT_TRUE(p->Mute());
            EXPECT_EQ(p->OutputGroup(), "Sound");
        } else {
            EXPECT_FALSE(p->Clip()) << c.what;
        }
        if (!c.clean) {
            // The message has to name the field at fault, so that whoever edits the template can
            // find it.
            EXPECT_NE(r.problems.at(0).find("clip"), std::string::npos) << r.problems.at(0);
        }
    }
}
