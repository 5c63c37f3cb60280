/*
 * Holds the list of playing voices, which Start and StopSource edit and Advance moves on and
 * prunes. Time comes from one of two drivers: Mix, called by a front end with a buffer, or Run,
 * which advances by real frame time when the backend is Null. Both go through Advance, so voices
 * end by the same rules whether or not they are heard. Start also logs each accepted sound in a
 * bounded history.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"

namespace sl {

namespace {
// A pitch of 0 would hold a one-shot forever; negative pitch is not played backwards here.
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 8.0f;
}  // namespace

// NaN and infinity become 0, since clamp would let NaN through into every sample.
void AudioSystem::SetListenerVolume(float v) { listenerVolume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

void AudioSystem::Start(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale, bool oneShot) {
    // sampleCount makes the samples of a lazy clip, so synthesis happens here and not during
    // mixing. Refusing empty clips also keeps the length in Advance above zero, which its fmod
    // needs.
    if (!clip || clip->sampleCount() == 0) return;
    // A source has at most one main voice, and MainPosition relies on that when it returns the
    // first match. Stopping the old one first also frees its slot before the limit is checked.
    if (!oneShot) StopSource(source, false);
    if (voices_.size() >= kMaxVoices) {
        // Drop the oldest one-shot rather than refuse the new sound.
        auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.oneShot; });
        // With every slot held by a main clip, the new sound is dropped and not recorded.
        if (it == voices_.end()) return;
        voices_.erase(it);
    }
    Voice v;
    v.source.Reset(&source);
    v.clip = clip;
    v.volumeScale = volumeScale;
    v.oneShot = oneShot;
    voices_.push_back(std::move(v));

    // Half the history goes at once, the oldest 2048 records, so the costly shift of the vector
    // happens rarely and not on every start.
    if (played_.size() >= kMaxRecords) played_.erase(played_.begin(), played_.begin() + kMaxRecords / 2);
    // These are the values at the moment of starting; mute and listener volume are not included.
    played_.push_back({clip->name(), source.gameObject().Path(), source.volume * volumeScale, source.pitch,
                       world().time().frameCount(), oneShot, !oneShot && source.loop});
}

void AudioSystem::StopSource(const AudioSource& source, bool oneShotsToo) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) {
                                     const AudioSource* s = v.source.Get();
                                     return s == &source && (oneShotsToo || !v.oneShot);
                                 }),
                  voices_.end());
}

// The pointer leads into voices_, so read it before anything starts, stops or advances a voice.
const double* AudioSystem::MainPosition(const AudioSource& source) const {
    for (const Voice& v : voices_) {
        if (!v.oneShot && v.source.Get() == &source) return &v.position;
    }
    return nullptr;
}

void AudioSystem::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    Advance(out, frames);
    // Clamping waits until all voices are summed: 0.8 + 0.7 - 0.6 comes out as 0.9, where clamping
    // on the way would give 0.4.
    for (size_t i = 0; i < static_cast<size_t>(frames) * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioSystem::Advance(float* out, int frames) {
    for (size_t vi = 0; vi < voices_.size();) {
        Voice& v = voices_[vi];
        AudioSource* src = v.source.Get();
        // A voice whose source no longer exists ends here, even in the middle of its clip.
        bool done = src == nullptr;
        if (!done) {
            const std::vector<float>& s = v.clip->samples();
            const double len = static_cast<double>(s.size());
            const bool loop = !v.oneShot && src->loop;
            // One output frame moves one clip sample at pitch 1, as both run at 44100 Hz. The
            // lower limit keeps the step positive, so a voice that does not loop reaches its end.
            const double step = std::clamp(std::isfinite(src->pitch) ? src->pitch : 1.0f, kMinPitch, kMaxPitch);
            // A null out forces the gain to 0, which keeps the mixing loop that writes to out from
            // running.
            const float gain = !out || src->mute ? 0.0f : std::max(0.0f, src->volume) * v.volumeScale * listenerVolume_;
            if (gain == 0.0f) {
                // Silent voices still move on, so they end when they would have.
                v.position += step * frames;
                if (loop) {
                    v.position = std::fmod(v.position, len);
                } else if (v.position >= len) {
                    done = true;
                }
            } else {
                for (int i = 0; i < frames; ++i) {
                    if (v.position >= len) {
                        if (!loop) {
                            done = true;
                            break;
                        }
                        // fmod keeps the fraction, so the loop stays in time: with 100 samples,
                        // position 100.5 resumes at 0.5. It also copes with a step longer than the
                        // whole clip.
                        v.position = std::fmod(v.position, len);
                    }
                    const size_t a = static_cast<size_t>(v.position);
                    // Position 2.25 gives three quarters of sample 2 and one quarter of sample 3.
                    // At the last sample a loop blends towards sample 0 to avoid a click, and
                    // other voices hold the last value.
                    const size_t b = a + 1 < s.size() ? a + 1 : (loop ? 0 : a);
                    const float t = static_cast<float>(v.position - static_cast<double>(a));
                    const float sample = (s[a] + (s[b] - s[a]) * t) * gain;
                    out[2 * i] += sample;
                    out[2 * i + 1] += sample;
                    v.position += step;
                }
                // Checked again after the last frame, so a finished voice leaves in this call and
                // a looping position stays inside the clip.
                if (v.position >= len) {
                    if (loop) {
                        v.position = std::fmod(v.position, len);
                    } else {
                        done = true;
                    }
                }
            }
        }
        if (done) {
            // The next voice slides into this index, so vi must not move on.
            voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(vi));
        } else {
            ++vi;
        }
    }
}

void AudioSystem::Run(FramePhase, float) {
    // With an external backend Mix advances the voices, and doing it here too would play them at
    // double speed.
    if (backend_ != AudioBackend::Null) return;
    // Sound runs in real time: slow motion does not slow it.
    pendingFrames_ += static_cast<double>(world().time().unscaledDeltaTime()) * kSampleRate;
    const int frames = static_cast<int>(pendingFrames_);
    // The fraction is carried over: at 144 frames a second each frame owes 306.25 samples, so
    // every fourth one advances 307. Whole frames are used up even when nothing plays, so a later
    // sound does not skip ahead.
    pendingFrames_ -= frames;
    // No device listens: the voices move on and end on time, but nothing is mixed.
    if (frames > 0 && !voices_.empty()) Advance(nullptr, frames);
}

float AudioListener::volume(World& world) { return world.System<AudioSystem>().listenerVolume(); }
void AudioListener::SetVolume(World& world, float volume) { world.System<AudioSystem>().SetListenerVolume(volume); }

}  // namespace sl
