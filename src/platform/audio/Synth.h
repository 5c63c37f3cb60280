#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sl {

class AudioClip;

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Attack, decay and release in seconds; sustain as a level 0..1. The release ends the voice.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;
    // Level at time t of a voice lasting duration seconds.
    float Level(float t, float duration) const;
    static Envelope Pluck(float decaySeconds) { return {0.002f, decaySeconds, 0.0f, 0.01f}; }
    static Envelope Flat() { return {0.002f, 0.0f, 1.0f, 0.005f}; }
};

// One voice of the synth: a waveform gliding from frequency to frequencyEnd over its duration.
struct SynthVoice {
    Waveform wave = Waveform::Sine;
    float frequency = 440.0f;  // Hz at the start
    float frequencyEnd = 0;    // Hz at the end; 0 keeps frequency
    float duration = 0.1f;     // seconds
    float volume = 0.5f;
    Envelope envelope;
    // One-pole low-pass cut-off in Hz, gliding from lowPass to lowPassEnd; 0 leaves it open.
    float lowPass = 0;
    float lowPassEnd = 0;
    uint32_t seed = 1;  // noise source
};

// A small offline synthesiser for effects and loops: voices are mixed into one buffer at
// given start times, then turned into a clip.
class Synth {
public:
    Synth& Add(const SynthVoice& voice, float at = 0);
    Synth& Tone(float hz, float seconds, float volume = 0.5f, Waveform wave = Waveform::Sine, Envelope envelope = {},
                float at = 0);
    Synth& Sweep(float fromHz, float toHz, float seconds, float volume = 0.5f, Waveform wave = Waveform::Sine,
                 Envelope envelope = {}, float at = 0);
    Synth& NoiseBurst(float seconds, float volume = 0.5f, float lowPassFrom = 0, float lowPassTo = 0,
                      Envelope envelope = {}, float at = 0, uint32_t seed = 1);
    // Pads the end with silence to exactly this length (loops).
    Synth& SetLength(float seconds);

    float length() const;
    const std::vector<float>& samples() const { return buffer_; }
    // Peak-limits to [-1, 1] and makes the clip.
    std::shared_ptr<AudioClip> Build(const std::string& name) const;

private:
    std::vector<float> buffer_;
};

// The engine's stock sounds, made by the synth (used when content/audio has no file of the name).
namespace StockSounds {
std::shared_ptr<AudioClip> Make(const std::string& name);  // null for an unknown name
std::vector<std::string> Names();
}  // namespace StockSounds

}  // namespace sl
