// Sound through SDL_mixer on SDL's dummy audio driver, which plays in real time into nothing.
#include "engine/backends/sdl/SdlAudioBackend.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Object.h"
#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

// Gives each test a fresh backend that is installed as the engine's sound output, with three clips
// already loaded through it. Tests talk to the backend directly or go through the engine's own
// audio classes.
struct SdlAudioTest : ::testing::Test {
    std::unique_ptr<SdlAudioBackend> backend;
    // Refers to the backend above, so it has to go first; TearDown does that explicitly.
    std::unique_ptr<ScopedAudioBackend> installed;
    std::shared_ptr<const AudioClip> button, pickup, music;

    void SetUp() override {
        backend = std::make_unique<SdlAudioBackend>();
        ASSERT_TRUE(backend->Ok()) << backend->Error();
        // Has to come before the clips are loaded: loading a clip hands it to the installed
        // backend, which is why the tests start with three decoded clips.
        installed = std::make_unique<ScopedAudioBackend>(*backend);
        button = Load("Button");
        pickup = Load("Pickup");
        music = Load("Music");
    }
    void TearDown() override {
        installed.reset();
        backend.reset();
    }
    // Reports a failed load with its reason, but goes on and returns the null clip.
    static std::shared_ptr<const AudioClip> Load(const std::string& name) {
        std::string error;
        auto clip =
            AudioClip::Load(name, std::string(FRUITCUP_TEST_DATA_DIR) + "/sounds/" + name + ".ogg", error);
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    // Waits (up to a few seconds, for loaded machines) until `done` holds.
    static bool Within(const std::function<bool()>& done, double seconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline, so one that already holds returns without
        // sleeping. The steady clock keeps changes of the system time from shortening or
        // stretching the wait.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

// Threads of this process that SDL runs for an open sound device (it names them SDLAudio...).
int SoundDeviceThreads() {
    // Counts by reading the thread names Linux lists under /proc. The kernel cuts these names to
    // 15 characters, so just the start is compared. A thread that ends between listing and reading
    // leaves the name empty and is not counted.
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.starts_with("SDLAudio")) ++n;
    }
    return n;
}

}  // namespace

TEST_F(SdlAudioTest, ClipsAreDecodedOnceByFileAndBadFilesAreRefused) {
    EXPECT_EQ(backend->LoadedClips(), 3u);
    // Loading a clip whose file is already decoded succeeds and adds nothing, so the count stays
    // at three.
    EXPECT_TRUE(backend->LoadClip(*button));
    EXPECT_EQ(backend->LoadedClips(), 3u);
    // A file that exists but holds no sound. The clip is built by hand to bring the file straight
    // to the backend's own check.
    AudioClip bogus{"Bogus", std::string(FRUITCUP_TEST_DATA_DIR) + "/sounds/sounds.json", 1};
    EXPECT_FALSE(backend->LoadClip(bogus));
    AudioChannel c = backend->OpenChannel();
    backend->Play(c, bogus, false);
    EXPECT_FALSE(backend->IsPlaying(c));
}

TEST_F(SdlAudioTest, AMainSoundPlaysOnceOrLoopsUntilStopped) {
    AudioChannel once = backend->OpenChannel();
    AudioChannel looped = backend->OpenChannel();
    // Channel 0 means that no channel was given, so a usable one is never 0.
    ASSERT_NE(once, 0u);
    ASSERT_NE(looped, once);
    backend->Play(once, *button, false);
    backend->Play(looped, *pickup, true);
    EXPECT_TRUE(backend->IsPlaying(once));
    EXPECT_TRUE(Within([&] { return !backend->IsPlaying(once); })) << "a 0.08 s sound is still playing";
    // Several lengths of the 0.14 s loop later it still plays.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // 500 ms is about three and a half passes of 0.14 s, so a sound played once would have ended
    // long before.
    EXPECT_TRUE(backend->IsPlaying(looped));
    backend->Stop(looped);
    EXPECT_FALSE(backend->IsPlaying(looped));
}

TEST_F(SdlAudioTest, OneShotsOverlapEachOtherAndTheMainSound) {
    AudioChannel c = backend->OpenChannel();
    backend->Play(c, *music, true);
    for (int i = 0; i < 3; ++i) backend->PlayOneShot(c, *pickup, 1);
    // The one-shots must be counted while the short clip still sounds, so nothing may wait between
    // starting them and this check.
    EXPECT_EQ(backend->OneShotsSounding(c), 3);
    EXPECT_TRUE(backend->IsPlaying(c));
    // Stopping the main sound lets the one-shots finish on their own.
    backend->Stop(c);
    EXPECT_EQ(backend->OneShotsSounding(c), 3);
    EXPECT_TRUE(Within([&] { return backend->OneShotsSounding(c) == 0; }));
}

TEST_F(SdlAudioTest, WhenEveryVoiceIsBusyTheOldestOneShotIsCut) {
    AudioChannel a = backend->OpenChannel();
    AudioChannel b = backend->OpenChannel();
    backend->PlayOneShot(a, *music, 1);  // the oldest, 12 s long
    // Starts at 1 because channel a already holds one voice: b takes the other kVoices - 1 and the
    // voices are full.
    for (int i = 1; i < SdlAudioBackend::kVoices; ++i) backend->PlayOneShot(b, *music, 1);
    EXPECT_EQ(backend->OneShotsSounding(), SdlAudioBackend::kVoices);
    // One sound too many. The total stays the same, a drops from 1 to 0 and b rises to kVoices;
    // using two channels is what shows whose voice was cut.
    backend->PlayOneShot(b, *music, 1);
    EXPECT_EQ(backend->OneShotsSounding(), SdlAudioBackend::kVoices);
    EXPECT_EQ(backend->OneShotsSounding(a), 0);
    EXPECT_EQ(backend->OneShotsSounding(b), SdlAudioBackend::kVoices);
}

TEST_F(SdlAudioTest, VolumeAndMuteApplyAtOnceToEverythingTheChannelPlays) {
    AudioChannel c = backend->OpenChannel();
    AudioChannel other = backend->OpenChannel();
    backend->Play(c, *music, true);
    backend->PlayOneShot(c, *music, 0.5f);
    backend->PlayOneShot(other, *music, 1);
    EXPECT_EQ(backend->MixerVolume(c), MIX_MAX_VOLUME);
    backend->SetVolume(c, 0.5f, false);
    // SDL_mixer's full volume is 128, so 0.5 becomes 64.
    EXPECT_EQ(backend->MixerVolume(c), 64);
    // The one-shot's own scale stays on top of the channel volume: 0.5 × 0.5.
    int oneShotVolume = -1, otherVolume = -1;
    // The main sounds have the mixer channels below kChannels and the one-shots the kVoices
    // channels after them, so this loop sees one-shots alone.
    for (int m = SdlAudioBackend::kChannels; m < SdlAudioBackend::kChannels + SdlAudioBackend::kVoices; ++m) {
        if (!Mix_Playing(m)) continue;
        // A volume of -1 asks SDL_mixer for the current value without changing it. The one-shot on
        // the other channel is known by its full volume; the remaining one belongs to c.
        int v = Mix_Volume(m, -1);
        (v == MIX_MAX_VOLUME ? otherVolume : oneShotVolume) = v;
    }
    // 128 × 0.5 × 0.5 = 32, while the other channel's one-shot is untouched by the change.
    EXPECT_EQ(oneShotVolume, 32);
    EXPECT_EQ(otherVolume, MIX_MAX_VOLUME);
    backend->SetVolume(c, 0.5f, true);
    EXPECT_EQ(backend->MixerVolume(c), 0);
    EXPECT_TRUE(backend->IsPlaying(c)) << "muted still counts as playing";
    // Volumes outside 0 to 1 are clamped: 7 counts as 1 and gives 128, and -1 counts as 0.
    backend->SetVolume(c, 7, false);
    EXPECT_EQ(backend->MixerVolume(c), MIX_MAX_VOLUME);
    backend->SetVolume(c, -1, false);
    EXPECT_EQ(backend->MixerVolume(c), 0);
}

TEST_F(SdlAudioTest, TheListenerVolumeIsTheMasterVolumeOverAll) {
    AudioListener::SetVolume(0.25f);
    // A quarter of 128. The value reaches the mixer through the installed backend, with no sound
    // playing.
    EXPECT_EQ(Mix_MasterVolume(-1), 32);
    AudioListener::SetVolume(0);
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    // The listener's volume is set through a static call and not per test, so it is put back to
    // full for the tests that follow.
    AudioListener::SetVolume(1);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
}

TEST_F(SdlAudioTest, ChannelsRunOutAndClosingOneStopsItsSoundsAndFreesIt) {
    AudioChannel first = 0;
    for (int i = 0; i < SdlAudioBackend::kChannels; ++i) {
        AudioChannel c = backend->OpenChannel();
        ASSERT_NE(c, 0u);
        if (i == 0) first = c;
    }
    // With kChannels channels open the next request gets 0 instead of taking one away from its
    // owner.
    EXPECT_EQ(backend->OpenChannel(), 0u);
    backend->Play(first, *music, true);
    backend->PlayOneShot(first, *music, 1);
    backend->CloseChannel(first);
    EXPECT_FALSE(backend->IsPlaying(first));
    EXPECT_EQ(backend->OneShotsSounding(), 0);
    // Calls on a closed channel do nothing.
    backend->Play(first, *music, true);
    EXPECT_FALSE(backend->IsPlaying(first));
    // -1 marks a channel that is not open, as opposed to 0 for a silent one.
    EXPECT_EQ(backend->MixerVolume(first), -1);
    AudioChannel again = backend->OpenChannel();
    // The freed number is given out again, so a handle kept after closing may later mean someone
    // else's channel.
    EXPECT_EQ(again, first);
    EXPECT_EQ(backend->MixerVolume(again), MIX_MAX_VOLUME);
}

TEST_F(SdlAudioTest, PlayersOfTheSceneSoundThroughIt) {
    // Local to the test, so the scene and its player are gone before TearDown takes the backend
    // away.
    Engine engine;
    Object* o = engine.scene.CreateObject("Speaker");
    auto* player = o->AddComponent<AudioPlayer>();
    player->SetClip(music);
    player->SetLoop(true);
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    player->PlayOneShot(*pickup, 1);
    EXPECT_EQ(backend->OneShotsSounding(), 1);
    player->SetMute(true);
    player->Stop();
    // Stop ends the main sound, and IsPlaying speaks of that one alone: the one-shot started above
    // does not count.
    EXPECT_FALSE(player->IsPlaying());
}

// A device that has sounded nothing for a while rests closed, its thread gone; whatever starts a
// sound next opens it in the same call, with the channels' and the listener's volumes as they were.
TEST_F(SdlAudioTest, TheDeviceRestsWhileQuietAndTheNextSoundStartsInTheSameCall) {
    // One way of starting a sound and the matching way to tell that it sounds, so that both ways
    // of waking the device go through the same steps.
    struct Case {
        const char* what;
        std::function<void(SdlAudioBackend&, AudioChannel, const AudioClip&)> start;
        std::function<bool(const SdlAudioBackend&, AudioChannel)> sounding;
    };
    const Case cases[] = {
        {"a main sound",
         [](SdlAudioBackend& b, AudioChannel c, const AudioClip& clip) { b.Play(c, clip, false); },
         [](const SdlAudioBackend& b, AudioChannel c) { return b.IsPlaying(c); }},
        {"a one-shot",
         [](SdlAudioBackend& b, AudioChannel c, const AudioClip& clip) { b.PlayOneShot(c, clip, 1); },
         [](const SdlAudioBackend& b, AudioChannel c) { return b.OneShotsSounding(c) == 1; }},
    };
    AudioChannel kept = backend->OpenChannel();
    backend->SetVolume(kept, 0.5f, false);
    AudioListener::SetVolume(0.25f);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Holds in the second round too, because the sound that ended the first round woke the
        // device.
        ASSERT_TRUE(backend->DeviceOpen());
        EXPECT_GE(SoundDeviceThreads(), 1) << "an open device runs a thread";
        backend->PlayOneShot(kept, *button, 1);
        EXPECT_FALSE(backend->RestWhenQuiet(0)) << "a sound is playing";
        ASSERT_TRUE(Within([&] { return backend->OneShotsSounding() == 0; }));
        // The argument is how long the quiet must already have lasted: right after the last sound
        // 60 is not reached, while 0 is.
        EXPECT_FALSE(backend->RestWhenQuiet(60)) << "quiet only since now";
        EXPECT_TRUE(backend->RestWhenQuiet(0));
        EXPECT_FALSE(backend->DeviceOpen());
        EXPECT_EQ(SoundDeviceThreads(), 0) << "a resting device runs no thread";
        EXPECT_FALSE(backend->IsPlaying(kept));
        EXPECT_EQ(backend->MixerVolume(kept), 64) << "the channel keeps its volume while resting";

        // A channel opened and set while the device rests, then a sound.
        AudioChannel fresh = backend->OpenChannel();
        ASSERT_NE(fresh, 0u);
        // 0.25 × 128 = 32 is expected after waking, so a volume set with no device open has to be
        // remembered and applied then.
        backend->SetVolume(fresh, 0.25f, false);
        k.start(*backend, fresh, *pickup);
        EXPECT_TRUE(backend->DeviceOpen());
        EXPECT_TRUE(k.sounding(*backend, fresh)) << "the sound started in the call that woke the device";
        EXPECT_EQ(backend->MixerVolume(kept), 64);
        EXPECT_EQ(backend->MixerVolume(fresh), 32);
        EXPECT_EQ(Mix_MasterVolume(-1), 32) << "the listener volume is applied again";
        // A sound comes to its end because the device asks for more samples, so this also shows
        // that the reopened device really runs.
        EXPECT_TRUE(Within([&] { return !k.sounding(*backend, fresh); })) << "the woken device plays on";
        // Gives the channel back, so the rounds do not use up the channels.
        backend->CloseChannel(fresh);
    }
    AudioListener::SetVolume(1);
}

// The start holds decoding until its first picture: held clips are decoded when the hold ends, or
// at their first play if that comes sooner; a file that cannot be decoded is still refused then.
TEST_F(SdlAudioTest, HeldClipsAreDecodedWhenTheHoldEndsOrAtTheirFirstPlay) {
    auto file = [](const char* name) {
        return std::string(FRUITCUP_TEST_DATA_DIR) + "/sounds/" + name + ".ogg";
    };
    const AudioClip toast{"Toast", file("Toast"), 0}, count{"Count", file("Count"), 0},
        collect{"Collect_1", file("Collect_1"), 0};
    const AudioClip bogus{"Bogus", std::string(FRUITCUP_TEST_DATA_DIR) + "/sounds/sounds.json", 1};
    backend->HoldDecoding();
    for (const AudioClip* clip : {&toast, &count, &collect}) EXPECT_TRUE(backend->LoadClip(*clip));
    EXPECT_TRUE(backend->LoadClip(bogus)) << "held: only the check made when the clip was made counts yet";
    EXPECT_EQ(backend->LoadedClips(), 3u) << "held clips are not decoded";
    AudioChannel c = backend->OpenChannel();
    backend->PlayOneShot(c, toast, 1);
    EXPECT_EQ(backend->OneShotsSounding(c), 1) << "a held clip played is decoded there and then";
    // Three clips from SetUp and the one just played; the other held clips still wait.
    EXPECT_EQ(backend->LoadedClips(), 4u);
    EXPECT_FALSE(backend->DecodeHeld()) << "the file that is not a sound cannot be decoded";
    // The four decoded so far plus Count and Collect_1. The bad file makes DecodeHeld report
    // failure but is not counted.
    EXPECT_EQ(backend->LoadedClips(), 6u);
    EXPECT_FALSE(backend->LoadClip(bogus)) << "the hold over, a bad file is refused at once";
    backend->Play(c, count, false);
    EXPECT_TRUE(backend->IsPlaying(c));
}
