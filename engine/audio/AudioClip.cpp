#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace engine {
namespace {

// An Ogg page starts with a 27-byte header: "OggS", version, type flags, the 64-bit granule
// position at byte 6, …, and the segment count at byte 26, followed by the segment table.
constexpr std::size_t kPageHeader = 27;

std::uint64_t ReadLe(std::string_view b, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

bool PageAt(std::string_view b, std::size_t at) {
    return at + kPageHeader <= b.size() && b.substr(at, 4) == "OggS" && b[at + 4] == 0;
}

}  // namespace

double OggVorbisLength(std::string_view b, std::string& error) {
    if (!PageAt(b, 0)) {
        error = "not an Ogg file";
        return -1;
    }
    // The first packet is the Vorbis identification header: type 1, "vorbis", version, channels,
    // then the sample rate at byte 12 of the packet.
    std::size_t segments = static_cast<unsigned char>(b[26]);
    std::size_t packet = kPageHeader + segments;
    if (packet + 16 > b.size() || b[packet] != 1 || b.substr(packet + 1, 6) != "vorbis") {
        error = "not Ogg Vorbis (no Vorbis identification header)";
        return -1;
    }
    auto rate = static_cast<std::uint32_t>(ReadLe(b, packet + 12, 4));
    if (rate == 0) {
        error = "the Vorbis header gives a sample rate of 0";
        return -1;
    }
    // Walk the pages; the last one that ends a packet carries the number of samples in the stream.
    std::uint64_t samples = 0;
    bool found = false;
    for (std::size_t at = 0; PageAt(b, at);) {
        std::size_t count = static_cast<unsigned char>(b[at + 26]);
        if (at + kPageHeader + count > b.size()) break;
        std::size_t body = 0;
        for (std::size_t i = 0; i < count; ++i) body += static_cast<unsigned char>(b[at + kPageHeader + i]);
        std::uint64_t granule = ReadLe(b, at + 6, 8);
        if (granule != ~std::uint64_t{0}) {
            samples = granule;
            found = true;
        }
        at += kPageHeader + count + body;
    }
    if (!found) {
        error = "no Ogg page gives a sample count";
        return -1;
    }
    return static_cast<double>(samples) / rate;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string name, const std::string& path,
                                                 std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": no such sound file";
        return nullptr;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string data = bytes.str();
    std::string why;
    double length = OggVorbisLength(data, why);
    if (length < 0) {
        error = path + ": " + why;
        return nullptr;
    }
    if (name.empty()) {
        std::string_view stem = path;
        if (auto slash = stem.find_last_of('/'); slash != std::string_view::npos)
            stem.remove_prefix(slash + 1);
        if (auto dot = stem.find_last_of('.'); dot != std::string_view::npos) stem = stem.substr(0, dot);
        name = std::string(stem);
    }
    auto clip = std::make_shared<AudioClip>(AudioClip{std::move(name), path, static_cast<float>(length)});
    if (!AudioBackend::Current().LoadClip(*clip)) {
        error = path + ": the audio backend cannot play it";
        return nullptr;
    }
    return clip;
}

}  // namespace engine
