/*
 * Lets an object start and stop sounds in the world's mixer and answers questions about its main
 * clip. The source holds no playing state: Play and PlayOneShot hand a clip to AudioSystem, and
 * isPlaying and playbackTime look up the voice there. The clip name is the leading value, and the
 * cached pointer is resolved again when the two disagree.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"

namespace sl {

SL_REGISTER_COMPONENT(AudioSource);

// The name is copied from the clip, so clip() sees a match and keeps this pointer even if the
// library has no such clip.
void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
    clip_ = std::move(c);
    clipName = clip_ ? clip_->name() : std::string();
}

void AudioSource::SetClip(const std::string& name) {
    clipName = name;
    clip_.reset();
}

// A public clipName can be changed directly, so the cached clip's name is compared on each call.
// An empty name drops the cache, and an unknown one yields null, which makes Play do nothing.
std::shared_ptr<AudioClip> AudioSource::clip() {
    if (!clipName.empty() && (!clip_ || clip_->name() != clipName)) clip_ = world().System<AudioClips>().Find(clipName);
    if (clipName.empty()) clip_.reset();
    return clip_;
}

void AudioSource::Play() {
    if (auto c = clip()) world().System<AudioSystem>().Start(*this, c, 1.0f, false);
}

void AudioSource::Stop() { world().System<AudioSystem>().StopSource(*this, true); }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c) {
        Log::Warning("{}: PlayOneShot without a clip", DebugName());
        return;
    }
    world().System<AudioSystem>().Start(*this, c, volumeScale, true);
}

void AudioSource::PlayOneShot(const std::string& name, float volumeScale) {
    auto c = world().System<AudioClips>().Find(name);
    if (!c) {
        Log::Warning("{}: no audio clip \"{}\"", DebugName(), name);
        return;
    }
    PlayOneShot(c, volumeScale);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* sys = world().FindSystem<AudioSystem>();
    return sys && sys->MainPosition(*this) != nullptr;
}

float AudioSource::playbackTime() const {
    const AudioSystem* sys = world().FindSystem<AudioSystem>();
    const double* p = sys ? sys->MainPosition(*this) : nullptr;
    // The position counts clip samples and moves with the pitch, so this is time within the clip:
    // 22050 gives 0.5 s however fast it was reached.
    return p ? static_cast<float>(*p / AudioClip::kSampleRate) : 0.0f;
}

void AudioSource::Awake() {
    // Play is silent about an unknown name, so the lookup here is what reports it.
    if (!clipName.empty() && !world().System<AudioClips>().Find(clipName)) {
        Log::Error("{}: no audio clip \"{}\"", DebugName(), clipName);
    }
}

void AudioSource::OnEnable() {
    // OnDisable stops the source's voices, so enabling it again starts the clip from the
    // beginning.
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Fields(FieldSet& f) {
    f.Field("clip", clipName);
    f.Field("volume", volume);
    f.Field("pitch", pitch);
    f.Field("loop", loop);
    f.Field("playOnAwake", playOnAwake);
    f.Field("mute", mute);
}

}  // namespace sl
