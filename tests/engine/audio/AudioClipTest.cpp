// Clips: lengths read from Ogg Vorbis headers, and refusals of what is not Ogg Vorbis.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/HeadlessAudioBackend.h"

namespace {

// One Ogg page: header, a segment table for `body`, then `body`.
std::string Page(std::uint64_t granule, const std::string& body, std::uint8_t flags = 0) {
    // Fields follow in the order of the Ogg page header: capture pattern, version 0, flags,
    // granule position, then the bytes left zero, the segment count and its table.
    std::string p = "OggS";
    p += '\0';
    p += static_cast<char>(flags);
    // Low byte first: 44100 is 0xAC44, so it is written as 44 AC and six zero bytes.
    for (int i = 0; i < 8; ++i) p += static_cast<char>((granule >> (8 * i)) & 0xff);
    p += std::string(12, '\0');  // serial, sequence, checksum: not read
    std::size_t n = body.size();
    std::string table;
    // A packet is cut into segments of 255 bytes and ends with one shorter than that, so the last
    // entry is written even when it is 0. A body of 300 bytes gives 255, 45; one of exactly 255
    // gives 255, 0.
    while (n >= 255) {
        table += static_cast<char>(255);
        n -= 255;
    }
    table += static_cast<char>(n);
    // The count is a single byte, so a body may have at most 255 entries, which is 65024 bytes.
    p += static_cast<char>(table.size());
    return p + table + body;
}

// A Vorbis identification packet with the sample rate `rate`.
std::string VorbisHeader(std::uint32_t rate) {
    // The hex escape ends at 'v', which is no hex digit, so this is the packet type 1 followed by
    // six letters.
    std::string h = "\x01vorbis";
    h += std::string(4, '\0');  // version
    h += '\x01';                // channels
    for (int i = 0; i < 4; ++i) h += static_cast<char>((rate >> (8 * i)) & 0xff);
    // What follows the rate is left zero, so a length must come out without it.
    h += std::string(14, '\0');
    return h;
}

// All bits set is Ogg's mark for a page on which no packet ends, so it must not be taken for a
// huge sample count.
constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};

}  // namespace

TEST(OggVorbisLength, IsTheLastPagesSampleCountOverTheRate) {
    struct Case {
        const char* what;
        std::string bytes;
        double seconds;
    };
    // The header page supplies the rate and has granule 0. On its own it therefore gives a length
    // of 0 seconds, not an error.
    const std::string head = Page(0, VorbisHeader(22050));
    // Seconds are the last usable granule over 22050: 11025 gives 0.5 although 90000 came before
    // it. The body of 1000 bytes takes four table entries (255, 255, 255, 235), and all of them
    // must be added up to find the next page.
    const Case cases[] = {
        {"one audio page", head + Page(44100, std::string(300, 'a')), 2.0},
        {"the last page counts, not the biggest", head + Page(90000, "x") + Page(11025, "y"), 0.5},
        {"pages without a sample count are skipped", head + Page(22050, "x") + Page(kNoGranule, "y"), 1.0},
        {"a page body over 255 bytes", head + Page(33075, std::string(1000, 'b')) + Page(66150, "z"), 3.0},
        {"no audio at all", head, 0.0},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_DOUBLE_EQ(engine::OggVorbisLength(c.bytes, error), c.seconds) << c.what << ": " << error;
    }
}

// A length of 0 is a valid answer, so failure is told by a negative result together with a filled
// error.
TEST(OggVorbisLength, RefusesWhatIsNotOggVorbis) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The WAVE text holds zero bytes, so its length of 16 is given outright; a plain C string
    // would stop at the first. The cut-off page keeps 20 of the 27 fixed header bytes, so it ends
    // before the segment count. The last case differs from a bare header page in having no granule
    // at all, not even 0.
    const Case cases[] = {
        {"empty", ""},
        {"a WAVE file", std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(40, '\0')},
        {"a cut-off page header", Page(0, VorbisHeader(22050)).substr(0, 20)},
        {"an Opus stream", Page(0, "OpusHead" + std::string(11, '\0')) + Page(48000, "x")},
        {"a Vorbis header cut short", Page(0, std::string("\x01vorbis", 7))},
        {"a sample rate of 0", Page(0, VorbisHeader(0)) + Page(100, "x")},
        {"only pages without a sample count", Page(kNoGranule, VorbisHeader(22050))},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_LT(engine::OggVorbisLength(c.bytes, error), 0) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(AudioClip, LoadsTheGamesSoundsWithTheirLengths) {
    // Sample counts as the sound tools report them, at 22050 Hz.
    struct Case {
        const char* file;
        double samples;
    };
    // For example, 264600 samples at 22050 Hz are 12 s, and 1764 are 0.08 s.
    const Case cases[] = {{"Music", 264600}, {"Button", 1764},    {"Collect_1", 7717},
                          {"Toast", 11686},  {"GameOver", 46305}, {"Count", 22488}};
    engine::HeadlessAudioBackend backend;
    // Declared after backend, so it is undone while the backend still exists.
    engine::ScopedAudioBackend use(backend);
    for (const Case& c : cases) {
        std::string error;
        auto clip = engine::AudioClip::Load(
            {}, std::string(FRUITCUP_TEST_DATA_DIR) + "/sounds/" + c.file + ".ogg", error);
        ASSERT_TRUE(clip) << c.file << ": " << error;
        EXPECT_EQ(clip->name, c.file) << "an unnamed clip takes its file's stem";
        // One sample lasts about 4.5e-5 s, so a count that is off by one fails.
        EXPECT_NEAR(clip->length, c.samples / 22050.0, 1e-6) << c.file;
    }
    EXPECT_EQ(backend.LoadedClips(), std::size(cases)) << "each clip is handed to the backend";
}

TEST(AudioClip, LoadNamesTheFileItCouldNotRead) {
    std::string error;
    EXPECT_FALSE(engine::AudioClip::Load("Ghost", "no/such/Ghost.ogg", error));
    EXPECT_NE(error.find("no/such/Ghost.ogg"), std::string::npos) << error;

    // Emptied so that the next check sees the second load's message alone.
    error.clear();
    const std::string notOgg = std::string(FRUITCUP_TEST_DATA_DIR) + "/sounds/sounds.json";
    EXPECT_FALSE(engine::AudioClip::Load("List", notOgg, error));
    EXPECT_NE(error.find("sounds.json"), std::string::npos) << error;
}

TEST(AudioClip, TheBackendCanRefuseAClip) {
    // Implements the whole interface, but the answer of LoadClip is what the test turns on: the
    // same Button.ogg loads on the silent backend above, so the refusal is what makes this load
    // fail.
    class Refusing final : public engine::AudioBackend {
      public:
        bool LoadClip(const engine::AudioClip&) override { return false; }
        engine::AudioChannel OpenChannel() override { return 0; }
        void CloseChannel(engine::AudioChannel) override {}
        void Play(engine::AudioChannel, const engine::AudioClip&, bool) override {}
        void PlayOneShot(engine::AudioChannel, const engine::AudioClip&, float) override {}
        void Stop(engine::AudioChannel) override {}
        void SetVolume(engine::AudioChannel, float, bool) override {}
        bool IsPlaying(engine::AudioChannel) const override { return false; }

      protected:
        void ApplyListenerVolume(float) override {}
    } refusing;
    engine::ScopedAudioBackend use(refusing);
    std::string error;
    EXPECT_FALSE(
        engine::AudioClip::Load({}, std::string(FRUITCUP_TEST_DATA_DIR) + "/sounds/Button.ogg", error));
    EXPECT_NE(error.find("cannot play"), std::string::npos) << error;
}
