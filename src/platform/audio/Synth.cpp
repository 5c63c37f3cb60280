/*
 * Renders voices sample by sample into one growing buffer, then copies it into a clip. Tone, Sweep
 * and NoiseBurst fill in a SynthVoice and pass it to Add, where oscillator, filter and envelope
 * are applied in that order. Calls chain and overlapping voices sum, so levels may pass 1 until
 * Build scales them down. SetLength belongs after the last Add, which can lengthen the buffer
 * again. The stock sounds are recipes written with these calls.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace sl {

namespace {
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kTwoPi = 6.28318530718f;

// Note 69 is 440 Hz and 12 notes double it, so 81 gives 880 Hz and 57 gives 220 Hz.
float Midi(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }
}  // namespace

// Times outside the voice give 0. Attack climbs from 0 to 1, decay falls to sustain, and release
// then scales whatever level those give.
float Envelope::Level(float t, float duration) const {
    if (t < 0 || t >= duration) return 0;
    float level;
    if (attack > 0 && t < attack) {
        level = t / attack;
    } else if (decay > 0 && t < attack + decay) {
        // x runs from 1 to 0 across the decay. Halfway with sustain 0.6, the level is 0.6 + 0.4 *
        // 0.25 = 0.7, where a straight fall would be at 0.8.
        const float x = 1.0f - (t - attack) / decay;
        level = sustain + (1.0f - sustain) * x * x;  // a curved fall reads as a struck sound
    } else {
        level = sustain;
    }
    const float releaseStart = duration - release;
    // Release is multiplied in, so it may overlap the decay, or even the attack of a very short
    // voice, and still reach 0 at the end without a jump.
    if (release > 0 && t > releaseStart) level *= (duration - t) / release;
    return level;
}

Synth& Synth::Add(const SynthVoice& v, float at) {
    if (v.duration <= 0 || at < 0) return *this;
    const size_t start = static_cast<size_t>(std::lround(at * kRate));
    const size_t count = static_cast<size_t>(std::lround(v.duration * kRate));
    // The buffer only grows here; a voice that fits inside it is added over what is there.
    if (buffer_.size() < start + count) buffer_.resize(start + count, 0.0f);
    const float f0 = v.frequency, f1 = v.frequencyEnd > 0 ? v.frequencyEnd : v.frequency;
    double phase = 0;
    // Seeds 0 and 1 give the same noise.
    uint32_t noise = v.seed ? v.seed : 1;
    float filtered = 0;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // u reaches exactly 1 on the last sample, so a glide lands on its end frequency. A
        // single-sample voice stays at 0 and avoids dividing by zero.
        const float u = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        // Exponential glide sounds even across octaves.
        const float hz = f0 > 0 && f1 > 0 ? f0 * std::pow(f1 / f0, u) : f0;
        // Phase is accumulated rather than computed from t * hz, which would go wrong while the
        // frequency glides: a 110 to 55 Hz sweep is at about 78 Hz halfway. Wrapping it to 0..1
        // keeps precision in long voices.
        phase += hz / kRate;
        phase -= std::floor(phase);
        const float p = static_cast<float>(phase);
        float s = 0;
        switch (v.wave) {
            case Waveform::Sine: s = std::sin(kTwoPi * p); break;
            case Waveform::Square: s = p < 0.5f ? 1.0f : -1.0f; break;
            case Waveform::Triangle: s = 4.0f * std::abs(p - 0.5f) - 1.0f; break;
            case Waveform::Saw: s = 2.0f * p - 1.0f; break;
            case Waveform::Noise:
                // A linear congruential generator that relies on unsigned wrap-around. Its low
                // bits repeat quickly, so only the top 24 are used; 0..16777215 divided by
                // 8388607.5, less 1, spans -1..1.
                noise = noise * 1664525u + 1013904223u;
                s = static_cast<float>(noise >> 8) / 8388607.5f - 1.0f;
                break;
        }
        if (v.lowPass > 0) {
            const float lp1 = v.lowPassEnd > 0 ? v.lowPassEnd : v.lowPass;
            const float cutoff = v.lowPass * std::pow(lp1 / v.lowPass, u);
            // The share of the gap to the input closed per sample: about 0.13 at 1000 Hz, and
            // nearer 1 as the cut-off rises.
            const float a = 1.0f - std::exp(-kTwoPi * cutoff / kRate);
            filtered += a * (s - filtered);
            s = filtered;
        }
        buffer_[start + i] += s * v.volume * v.envelope.Level(t, v.duration);
    }
    return *this;
}

Synth& Synth::Tone(float hz, float seconds, float volume, Waveform wave, Envelope envelope, float at) {
    SynthVoice v;
    v.wave = wave;
    v.frequency = hz;
    v.duration = seconds;
    v.volume = volume;
    v.envelope = envelope;
    return Add(v, at);
}

// A toHz of 0 or less holds fromHz, as Add treats it as no glide.
Synth& Synth::Sweep(float fromHz, float toHz, float seconds, float volume, Waveform wave, Envelope envelope, float at) {
    SynthVoice v;
    v.wave = wave;
    v.frequency = fromHz;
    v.frequencyEnd = toHz;
    v.duration = seconds;
    v.volume = volume;
    v.envelope = envelope;
    return Add(v, at);
}

// The seed fixes the samples, so the same arguments give the same burst every time.
Synth& Synth::NoiseBurst(float seconds, float volume, float lowPassFrom, float lowPassTo, Envelope envelope, float at,
                         uint32_t seed) {
    SynthVoice v;
    v.wave = Waveform::Noise;
    v.duration = seconds;
    v.volume = volume;
    v.envelope = envelope;
    v.lowPass = lowPassFrom;
    v.lowPassEnd = lowPassTo;
    v.seed = seed;
    return Add(v, at);
}

Synth& Synth::SetLength(float seconds) {
    // A shorter length cuts the end off, including voices still sounding there.
    buffer_.resize(static_cast<size_t>(std::lround(std::max(seconds, 0.0f) * kRate)), 0.0f);
    return *this;
}

float Synth::length() const { return static_cast<float>(buffer_.size()) / kRate; }

std::shared_ptr<AudioClip> Synth::Build(const std::string& name) const {
    std::vector<float> out = buffer_;
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    // Only loud mixes are scaled: a peak of 1.6 divides every sample by 1.6, keeping the balance
    // between voices, while a quiet sound keeps its level. Working on a copy leaves the synth free
    // to take more voices.
    if (peak > 1.0f) {
        for (float& s : out) s /= peak;
    }
    return std::make_shared<AudioClip>(name, std::move(out));
}

namespace StockSounds {

namespace {

std::shared_ptr<AudioClip> MusicLoop(const std::string& name) {
    // Two bars at 120 beats a minute: C, A minor, F, G; kick on the beat, hat off the beat.
    const float beat = 0.5f;
    // MIDI notes, one bass root and one triad for each pass of the bar loop, which lasts two beats
    // or 1 s.
    const int roots[4] = {48, 45, 41, 43};
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    Synth s;
    for (int bar = 0; bar < 4; ++bar) {
        const float t0 = bar * 2 * beat;
        s.Tone(Midi(roots[bar]), 2 * beat, 0.35f, Waveform::Triangle, {0.01f, 0.2f, 0.6f, 0.05f}, t0);
        for (int step = 0; step < 4; ++step) {
            // Climbs the triad, then repeats its first note an octave up: 60, 64, 67, 72 for the
            // first chord.
            const int note = chords[bar][step % 3] + (step == 3 ? 12 : 0);
            s.Tone(Midi(note), beat * 0.45f, 0.12f, Waveform::Square, Envelope::Pluck(0.2f), t0 + step * beat * 0.5f);
            // The same notes again one beat later and quieter, overlapping the second half of the
            // first run.
            s.Tone(Midi(note), beat * 0.45f, 0.08f, Waveform::Square, Envelope::Pluck(0.2f),
                   t0 + beat + step * beat * 0.5f);
        }
        for (int b = 0; b < 2; ++b) {
            const float tb = t0 + b * beat;
            s.Sweep(140, 45, 0.18f, 0.6f, Waveform::Sine, Envelope::Pluck(0.17f), tb);
            // The seed runs from 7 to 14, so each hat has its own noise.
            s.NoiseBurst(0.05f, 0.12f, 6000, 6000, Envelope::Pluck(0.045f), tb + beat * 0.5f, 7u + bar * 2 + b);
        }
    }
    // Exactly 4 s, so the loop comes round on the beat; whatever rings past that is cut.
    s.SetLength(8 * beat);
    return s.Build(name);
}

}  // namespace

// A name added here must also go into Names, which is what listings read.
std::shared_ptr<AudioClip> Make(const std::string& name) {
    Synth s;
    if (name == "button") {
        s.Tone(1400, 0.035f, 0.5f, Waveform::Square, Envelope::Pluck(0.03f));
        s.NoiseBurst(0.02f, 0.25f, 5000, 2000, Envelope::Pluck(0.018f));
    } else if (name == "coin") {
        s.Tone(Midi(83), 0.08f, 0.35f, Waveform::Square, Envelope::Pluck(0.075f));
        // Starts 10 ms before the first note ends, so the two run together without a gap.
        s.Tone(Midi(88), 0.3f, 0.35f, Waveform::Square, Envelope::Pluck(0.28f), 0.07f);
    } else if (name == "whoosh") {
        s.NoiseBurst(0.4f, 0.8f, 300, 2500, {0.15f, 0.2f, 0.3f, 0.1f});
    } else if (name == "hit") {
        s.Sweep(180, 50, 0.15f, 0.8f, Waveform::Sine, Envelope::Pluck(0.14f));
        s.NoiseBurst(0.12f, 0.6f, 3000, 600, Envelope::Pluck(0.11f));
    } else if (name == "jump") {
        s.Sweep(250, 700, 0.18f, 0.4f, Waveform::Square, {0.005f, 0.12f, 0.2f, 0.05f});
    } else if (name == "step") {
        s.Sweep(110, 55, 0.08f, 0.6f, Waveform::Sine, Envelope::Pluck(0.075f));
        s.NoiseBurst(0.05f, 0.25f, 900, 300, Envelope::Pluck(0.045f));
    } else if (name == "win") {
        // Notes start every 0.12 s and last 0.14 s, so they overlap slightly; the last is held for
        // 0.5 s and ends at 0.86 s.
        const int notes[4] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i)
            s.Tone(Midi(notes[i]), i == 3 ? 0.5f : 0.14f, 0.35f, Waveform::Square,
                   Envelope::Pluck(i == 3 ? 0.48f : 0.13f), i * 0.12f);
    } else if (name == "lose") {
        const int notes[3] = {67, 63, 58};
        for (int i = 0; i < 3; ++i)
            s.Tone(Midi(notes[i]), i == 2 ? 0.6f : 0.22f, 0.35f, Waveform::Triangle, {0.01f, 0.1f, 0.6f, 0.1f},
                   i * 0.22f);
    } else if (name == "default") {
        s.Tone(880, 0.06f, 0.3f, Waveform::Sine, Envelope::Pluck(0.055f));
    } else if (name == "music_loop") {
        // Returns directly because MusicLoop builds its clip from its own synth, leaving s empty.
        return MusicLoop(name);
    } else {
        return nullptr;
    }
    return s.Build(name);
}

std::vector<std::string> Names() {
    return {"button", "coin", "whoosh", "hit", "jump", "step", "win", "lose", "default", "music_loop"};
}

}  // namespace StockSounds

}  // namespace sl
