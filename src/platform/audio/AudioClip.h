#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sl {

// A sound: mono float samples (-1..1) at 44100 Hz.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    using Maker = std::function<std::vector<float>()>;

    AudioClip(std::string name, std::vector<float> samples) : name_(std::move(name)), samples_(std::move(samples)) {}
    // A clip whose samples are made when first asked for: a run synthesises only what it plays.
    AudioClip(std::string name, Maker make) : name_(std::move(name)), make_(std::move(make)) {}

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const {
        if (make_) Make();
        return samples_;
    }
    int sampleCount() const { return static_cast<int>(samples().size()); }
    int frequency() const { return kSampleRate; }
    float length() const { return static_cast<float>(samples().size()) / kSampleRate; }
    bool made() const { return !make_; }

    // A 16-bit PCM WAV file (mono or stereo, any rate: stereo is folded to mono, the rate
    // converted). On a fault returns null and sets error to one line naming the file.
    static std::shared_ptr<AudioClip> FromWavFile(const std::string& path, const std::string& name, std::string& error);
    static std::shared_ptr<AudioClip> FromWavBytes(const uint8_t* data, size_t size, const std::string& name,
                                                   std::string& error);
    // The clip as a 16-bit mono WAV file image (tools, tests).
    std::vector<uint8_t> ToWavBytes() const;

private:
    void Make() const;
    std::string name_;
    mutable std::vector<float> samples_;
    mutable Maker make_;
};

}  // namespace sl
