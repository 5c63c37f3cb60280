/*
 * Turns 16-bit PCM WAV data into mono float samples at kSampleRate, and writes samples back out as
 * a WAV. The file loader reads the bytes and passes them to the byte parser, which walks the RIFF
 * chunks first, validates the format only after the walk, then mixes to mono and resamples. A
 * failed load returns null with the reason in the error string, and success clears that string. A
 * clip may instead hold a maker function that fills its samples when Make runs.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sl {

// Takes the maker out of the member before calling it. The explicit null is needed because a
// moved-from function object is left in an unspecified state. Whatever the maker captured is
// released when the local goes out of scope.
void AudioClip::Make() const {
    Maker make = std::move(make_);
    make_ = nullptr;
    samples_ = make();
}

namespace {

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

constexpr uint32_t kMaxSourceRate = 384000;
// Counted at the output rate, so the limit applies to the length after resampling.
constexpr size_t kMaxSamples = static_cast<size_t>(AudioClip::kSampleRate) * 60 * 10;  // ten minutes

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWavFile(const std::string& path, const std::string& name,
                                                  std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Audio clip " + path + ": cannot be read";
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = FromWavBytes(bytes.data(), bytes.size(), name, error);
    if (!clip) error = "Audio clip " + path + ": " + error;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(const uint8_t* data, size_t size, const std::string& name,
                                                   std::string& error) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return nullptr;
    }
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        const uint32_t chunkSize = U32(chunk + 4);
        const size_t bodyStart = pos + 8;
        // Subtracting from size avoids overflow in the comparison, and the loop condition
        // guarantees bodyStart is not past size.
        if (chunkSize > size - bodyStart) {
            // A damaged trailing chunk (tags after the samples) does not spoil the sound.
            if (haveFormat && pcm && std::memcmp(chunk, "data", 4) != 0) break;
            error = std::string("chunk \"") + std::string(reinterpret_cast<const char*>(chunk), 4) +
                    "\" runs past the end of the file";
            return nullptr;
        }
        const uint8_t* body = data + bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16) {
                error = "format chunk is too short";
                return nullptr;
            }
            format = U16(body);
            channels = U16(body + 2);
            rate = U32(body + 4);
            blockAlign = U16(body + 12);
            bits = U16(body + 14);
            // The sub-format's leading two bytes sit at offset 24, hence the minimum of 26.
            if (format == 0xFFFE && chunkSize >= 26) format = U16(body + 24);  // extensible: the sub-format
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = body;
            pcmSize = chunkSize;
        }
        // A 5-byte body starting at 20 puts the next chunk at 26. If the final pad byte is absent,
        // pos ends one past size and the loop simply stops.
        pos = bodyStart + chunkSize + (chunkSize & 1u);  // chunks are padded to even sizes
    }
    if (!haveFormat) {
        error = "no format chunk";
        return nullptr;
    }
    if (!pcm) {
        error = "no data chunk";
        return nullptr;
    }
    if (format != 1 || bits != 16) {
        error = "unsupported sample format (only 16-bit PCM is read)";
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo)";
        return nullptr;
    }
    if (rate == 0 || rate > kMaxSourceRate) {
        error = "unsupported sample rate " + std::to_string(rate);
        return nullptr;
    }
    // Two bytes per sample gives 2 for mono and 4 for stereo. This also rules out a zero divisor
    // in the frame count below.
    if (blockAlign != channels * 2) {
        error = "block size does not match the channels";
        return nullptr;
    }
    // A partial frame at the end is dropped: 10 stereo bytes give 2 frames.
    const size_t frames = pcmSize / blockAlign;
    if (frames == 0) {
        error = "has no samples";
        return nullptr;
    }
    if (static_cast<double>(frames) * kSampleRate / rate > static_cast<double>(kMaxSamples)) {
        error = "is longer than ten minutes";
        return nullptr;
    }
    std::vector<float> mono(frames);
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* f = pcm + i * blockAlign;
        float v = static_cast<int16_t>(U16(f)) / 32768.0f;
        if (channels == 2) v = 0.5f * (v + static_cast<int16_t>(U16(f + 2)) / 32768.0f);
        mono[i] = v;
    }
    if (rate != static_cast<uint32_t>(kSampleRate)) {
        // Linear resampling is plenty for short effects.
        const double step = static_cast<double>(rate) / kSampleRate;
        // At twice the output rate step is 2, so 5 frames become 2. The minimum of 1 keeps a very
        // short sound from vanishing.
        const size_t out = std::max<size_t>(1, static_cast<size_t>(std::floor(static_cast<double>(frames) / step)));
        std::vector<float> resampled(out);
        for (size_t i = 0; i < out; ++i) {
            const double p = static_cast<double>(i) * step;
            const size_t a = std::min(static_cast<size_t>(p), frames - 1);
            // Past the last frame both indices meet, so the final sample is held: with 3 frames
            // and step 0.5, output 5 reads position 2.5 and gets frame 2.
            const size_t b = std::min(a + 1, frames - 1);
            const float t = static_cast<float>(p - static_cast<double>(a));
            resampled[i] = mono[a] + (mono[b] - mono[a]) * t;
        }
        mono.swap(resampled);
    }
    error.clear();
    return std::make_shared<AudioClip>(name, std::move(mono));
}

std::vector<uint8_t> AudioClip::ToWavBytes() const {
    std::vector<uint8_t> out;
    const uint32_t dataSize = static_cast<uint32_t>(samples_.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    PutU32(out, 36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, 1);
    PutU32(out, kSampleRate);
    PutU32(out, kSampleRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataSize);
    for (float s : samples_) {
        // Without the clamp, samples beyond full scale would not fit in 16 bits. Full scale maps
        // to 32767 and -32767.
        const float c = std::clamp(s, -1.0f, 1.0f);
        PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    return out;
}

}  // namespace sl
