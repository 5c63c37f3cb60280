/*
 * Builds each game sound from a few synthesised tones, sweeps and noise bursts, and offers the
 * clips to a world's clip library. The constructor makes one process-wide set of clips whose
 * samples come from Make on first play, then registers those whose names the library lacks. Find
 * brings this system up before it searches, so a lookup does not depend on who asked for the
 * system earlier. Make is a plain recipe per sound: layers are added to one Synth, with start
 * offsets in seconds, and built at the end.
 */
#include "presentation/GameSounds.h"

#include <array>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/Synth.h"
#include "platform/loop/World.h"

using sl::Envelope;
using sl::Synth;
using sl::Waveform;

namespace {

// Equal temperament around note 69 at 440 Hz: 12 notes up doubles the frequency, so 81 gives 880
// and 57 gives 220.
float Midi(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// A heavy footfall: a low thump with a puff of gravel; heavier forms go lower and longer.
void Footfall(Synth& s, float thumpHz, float length, float grit, uint32_t seed) {
    // The thump falls to 45% of its pitch: 160 Hz over 0.14 s ends at 72 Hz, with a pluck of 0.133
    // s that fits inside the layer. The gravel is tied to the same length, here 0.084 s, so one
    // number scales the whole step.
    s.Sweep(thumpHz, thumpHz * 0.45f, length, 0.8f, Waveform::Sine, Envelope::Pluck(length * 0.95f));
    s.NoiseBurst(length * 0.6f, grit, 1400, 250, Envelope::Pluck(length * 0.55f), 0.005f, seed);
}

}  // namespace

GameSounds::GameSounds(sl::World& world) : WorldSystem(world) {
    // Clips never change once made, so every world of the process shares one set.
    static const std::array<std::shared_ptr<sl::AudioClip>, kSoundsCount> made = [] {
        std::array<std::shared_ptr<sl::AudioClip>, kSoundsCount> all;
        // Casting the index to Sounds needs the enum to run from 0 without gaps and kSoundsCount
        // to match it. A member added without raising the count would get no clip.
        for (int i = 0; i < kSoundsCount; ++i) {
            // A per-pass local that the lambda below captures by value, because the lambda runs
            // long after this loop has ended.
            const auto sound = static_cast<Sounds>(i);
            // Synthesised on first play: a level plays few of them.
            all[static_cast<size_t>(i)] = std::make_shared<sl::AudioClip>(std::string(SoundClipName(sound)),
                                                                          [sound] { return Make(sound)->samples(); });
        }
        return all;
    }();
    auto& clips = world.System<sl::AudioClips>();
    for (const auto& clip : made) {
        // A file in content/audio of the same name wins over the synthesised one.
        if (!clips.Find(clip->name())) clips.Register(clip);
    }
}

std::shared_ptr<sl::AudioClip> GameSounds::Find(sl::World& world, const std::string& name) {
    // Called for its effect alone: asking for the system makes sure its constructor has registered
    // the clips.
    world.System<GameSounds>();
    return world.System<sl::AudioClips>().Find(name);
}

std::shared_ptr<sl::AudioClip> GameSounds::Make(Sounds sound) {
    Synth s;
    // There is no default case: a number outside the enum adds no layer and goes straight to
    // Build.
    switch (sound) {
        case Sounds::Win: {
            // A rising C major arpeggio. Notes start 0.1 s apart and last 0.12 s, so neighbours
            // overlap slightly; the last starts at 0.4 s and is held for 0.6 s.
            const int notes[5] = {72, 76, 79, 84, 88};
            for (int i = 0; i < 5; ++i) {
                const bool last = i == 4;
                s.Tone(Midi(notes[i]), last ? 0.6f : 0.12f, 0.3f, Waveform::Square,
                       Envelope::Pluck(last ? 0.58f : 0.11f), i * 0.1f);
                // The same tune 12 notes, one octave, lower and at half the level.
                s.Tone(Midi(notes[i] - 12), last ? 0.6f : 0.12f, 0.15f, Waveform::Triangle,
                       Envelope::Pluck(last ? 0.58f : 0.11f), i * 0.1f);
            }
            break;
        }
        case Sounds::Lose: {
            // Falls from 67 to 55, a full octave, one note each 0.2 s; the last starts at 0.6 s
            // and is held longest.
            const int notes[4] = {67, 65, 62, 55};
            for (int i = 0; i < 4; ++i)
                s.Tone(Midi(notes[i]), i == 3 ? 0.7f : 0.2f, 0.35f, Waveform::Triangle, {0.01f, 0.1f, 0.6f, 0.12f},
                       i * 0.2f);
            break;
        }
        case Sounds::Button:
            s.Tone(1200, 0.04f, 0.45f, Waveform::Square, Envelope::Pluck(0.035f));
            s.NoiseBurst(0.02f, 0.2f, 6000, 2500, Envelope::Pluck(0.018f));
            break;
        case Sounds::Villager:
            // A short startled cry: a voice-like saw gliding up and falling.
            s.Add({Waveform::Saw, 420, 650, 0.14f, 0.3f, {0.01f, 0.05f, 0.7f, 0.04f}, 2500, 1500});
            // Starts at the 650 Hz where the first glide ends, and 0.01 s before that glide is
            // over, so the two join into one cry.
            s.Add({Waveform::Saw, 650, 380, 0.18f, 0.3f, {0.005f, 0.08f, 0.5f, 0.06f}, 1800, 900}, 0.13f);
            break;
        case Sounds::Titan:
            s.Add({Waveform::Saw, 90, 70, 0.6f, 0.5f, {0.05f, 0.2f, 0.7f, 0.2f}, 700, 300});
            // A sine under the saw with the same length and envelope, so both swell and fade as
            // one voice.
            s.Sweep(60, 40, 0.6f, 0.5f, Waveform::Sine, {0.05f, 0.2f, 0.7f, 0.2f});
            break;
        case Sounds::Collect:
            // Three rising notes, each starting 0.01 s before the previous one ends; the last is
            // held.
            s.Tone(Midi(76), 0.07f, 0.35f, Waveform::Triangle, Envelope::Pluck(0.065f));
            s.Tone(Midi(81), 0.07f, 0.35f, Waveform::Triangle, Envelope::Pluck(0.065f), 0.06f);
            s.Tone(Midi(88), 0.2f, 0.35f, Waveform::Triangle, Envelope::Pluck(0.19f), 0.12f);
            break;
        case Sounds::Wall:
            s.NoiseBurst(0.45f, 0.8f, 2500, 300, Envelope::Pluck(0.43f), 0, 11);
            s.Sweep(120, 45, 0.3f, 0.7f, Waveform::Sine, Envelope::Pluck(0.28f));
            // Two short, brighter bursts at 0.15 s and 0.27 s fall inside the 0.45 s rumble, like
            // pieces landing after the break.
            s.NoiseBurst(0.08f, 0.4f, 4000, 2000, Envelope::Pluck(0.07f), 0.15f, 12);
            s.NoiseBurst(0.08f, 0.3f, 4000, 2000, Envelope::Pluck(0.07f), 0.27f, 13);
            break;
        case Sounds::Spikes:
            s.Add({Waveform::Saw, 2400, 1800, 0.12f, 0.25f, Envelope::Pluck(0.11f), 6000, 3000});
            s.NoiseBurst(0.1f, 0.4f, 8000, 3000, Envelope::Pluck(0.09f), 0.01f, 21);
            // The low thud comes 0.03 s after the metallic start, so the bright attack is heard
            // first.
            s.Sweep(200, 80, 0.2f, 0.5f, Waveform::Sine, Envelope::Pluck(0.18f), 0.03f);
            break;
        case Sounds::Death:
            s.Add({Waveform::Saw, 300, 60, 0.9f, 0.4f, {0.01f, 0.3f, 0.5f, 0.3f}, 1800, 300});
            s.Sweep(150, 40, 0.5f, 0.6f, Waveform::Sine, Envelope::Pluck(0.48f));
            break;
        case Sounds::BladeFury:
            // A blade through the air: bright noise swelling and cut short.
            s.NoiseBurst(0.22f, 0.7f, 1500, 9000, {0.08f, 0.08f, 0.3f, 0.05f}, 0, 31);
            s.Add({Waveform::Saw, 3000, 4200, 0.1f, 0.08f, Envelope::Pluck(0.09f), 8000, 8000}, 0.1f);
            break;
        case Sounds::Transformation:
            s.Sweep(110, 880, 0.8f, 0.35f, Waveform::Saw, {0.05f, 0.3f, 0.6f, 0.2f});
            // Starts and ends at 1.5 times the saw's pitch, a fifth above it, so the interval
            // holds while both climb three octaves.
            s.Sweep(165, 1320, 0.8f, 0.2f, Waveform::Square, {0.05f, 0.3f, 0.6f, 0.2f});
            s.NoiseBurst(0.9f, 0.25f, 400, 6000, {0.2f, 0.4f, 0.4f, 0.3f}, 0, 41);
            break;
        // The four footfalls go from light to heavy: pitch drops from 160 to 70 Hz while length
        // grows from 0.14 to 0.35 s and grit from 0.3 to 0.5. Each passes its own noise seed.
        case Sounds::SillyTitanSteps: Footfall(s, 160, 0.14f, 0.3f, 51); break;
        case Sounds::HumanoidTitanSteps: Footfall(s, 120, 0.18f, 0.35f, 52); break;
        case Sounds::ArmoredTitanSteps:
            Footfall(s, 100, 0.22f, 0.4f, 53);
            s.Tone(900, 0.08f, 0.12f, Waveform::Square, Envelope::Pluck(0.07f), 0.01f);  // plates clank
            break;
        case Sounds::CollasalTitanSteps: Footfall(s, 70, 0.35f, 0.5f, 54); break;
        case Sounds::Hit:
            s.Sweep(200, 55, 0.16f, 0.8f, Waveform::Sine, Envelope::Pluck(0.15f));
            s.NoiseBurst(0.1f, 0.55f, 3500, 700, Envelope::Pluck(0.09f), 0, 61);
            break;
        case Sounds::Coin:
            s.Tone(Midi(84), 0.07f, 0.35f, Waveform::Square, Envelope::Pluck(0.065f));
            // Seven notes above the first, a fifth, and held four times as long.
            s.Tone(Midi(91), 0.28f, 0.35f, Waveform::Square, Envelope::Pluck(0.27f), 0.06f);
            break;
        case Sounds::CannonDestroy:
            s.NoiseBurst(0.7f, 0.9f, 3000, 150, Envelope::Pluck(0.68f), 0, 71);
            s.Sweep(90, 30, 0.6f, 0.8f, Waveform::Sine, Envelope::Pluck(0.58f));
            s.Tone(600, 0.2f, 0.12f, Waveform::Square, Envelope::Pluck(0.19f), 0.05f);
            break;
        case Sounds::UpgradeButton:
            s.Tone(Midi(79), 0.06f, 0.35f, Waveform::Square, Envelope::Pluck(0.055f));
            // The same leap of a fifth as the coin, but from a lower note and with a shorter ring;
            // the noise below adds the click of a press.
            s.Tone(Midi(86), 0.16f, 0.35f, Waveform::Square, Envelope::Pluck(0.15f), 0.05f);
            s.NoiseBurst(0.02f, 0.15f, 6000, 3000, Envelope::Pluck(0.018f));
            break;
        case Sounds::ChangePanel:
            s.NoiseBurst(0.12f, 0.35f, 800, 4000, {0.03f, 0.05f, 0.3f, 0.04f}, 0, 81);
            // The soft tone enters halfway through the 0.12 s of noise.
            s.Tone(Midi(74), 0.05f, 0.2f, Waveform::Triangle, Envelope::Pluck(0.045f), 0.06f);
            break;
        case Sounds::GroundSmash:
            s.Sweep(80, 28, 0.5f, 0.9f, Waveform::Sine, Envelope::Pluck(0.48f));
            s.NoiseBurst(0.5f, 0.7f, 1200, 120, Envelope::Pluck(0.48f), 0, 91);
            break;
        case Sounds::Whoosh: s.NoiseBurst(0.35f, 0.75f, 250, 2200, {0.14f, 0.15f, 0.3f, 0.08f}, 0, 101); break;
        case Sounds::Jump:
            s.Sweep(220, 660, 0.16f, 0.4f, Waveform::Square, {0.005f, 0.1f, 0.2f, 0.05f});
            s.NoiseBurst(0.06f, 0.2f, 2000, 800, Envelope::Pluck(0.055f), 0, 111);
            break;
        case Sounds::Roar:
            s.Add({Waveform::Saw, 140, 95, 1.0f, 0.45f, {0.12f, 0.3f, 0.7f, 0.3f}, 1200, 500});
            // About an octave below the saw, and not exactly half its pitch, which gives the two
            // voices a rough beat.
            s.Add({Waveform::Square, 71, 52, 1.0f, 0.25f, {0.12f, 0.3f, 0.7f, 0.3f}, 800, 300});
            s.NoiseBurst(1.0f, 0.25f, 900, 400, {0.12f, 0.3f, 0.7f, 0.3f}, 0, 121);
            break;
        case Sounds::BloodyHit:
            s.Sweep(170, 45, 0.22f, 0.8f, Waveform::Sine, Envelope::Pluck(0.21f));
            s.NoiseBurst(0.2f, 0.6f, 1800, 400, Envelope::Pluck(0.19f), 0, 131);
            s.NoiseBurst(0.12f, 0.3f, 900, 300, Envelope::Pluck(0.11f), 0.08f, 132);  // the wet tail
            break;
    }
    // Carries the same name as the registered clip of this sound, although this one is not put
    // into any library.
    return s.Build(std::string(SoundClipName(sound)));
}
