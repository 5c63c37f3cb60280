/*
 * Turns a sound member or a clip name into a clip and plays it on a source. Members go through
 * soundStorage, built in Awake or by the first play call that comes earlier, and fall back to the
 * default clip. Named sounds skip both the table and the fallback and are looked up in GameSounds
 * directly. Pitch belongs to the source and is written before each one-shot, so the manager keeps
 * separate sources for normal and random pitch.
 */
#include "presentation/AudioManager.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/loop/World.h"
#include "presentation/GameSounds.h"

SL_REGISTER_COMPONENT(AudioManager);

void SoundEffects::Fields(sl::FieldSet& f) {
    // These strings are the spelling used in scene data, "CollasalTitanSteps" included; changing
    // one breaks the scenes that contain it.
    f.Enum("sound", sound,
           {{"Win", Sounds::Win},
            {"Lose", Sounds::Lose},
            {"Button", Sounds::Button},
            {"Villager", Sounds::Villager},
            {"Titan", Sounds::Titan},
            {"Collect", Sounds::Collect},
            {"Wall", Sounds::Wall},
            {"Spikes", Sounds::Spikes},
            {"Death", Sounds::Death},
            {"BladeFury", Sounds::BladeFury},
            {"Transformation", Sounds::Transformation},
            {"SillyTitanSteps", Sounds::SillyTitanSteps},
            {"HumanoidTitanSteps", Sounds::HumanoidTitanSteps},
            {"ArmoredTitanSteps", Sounds::ArmoredTitanSteps},
            {"CollasalTitanSteps", Sounds::CollasalTitanSteps},
            {"Hit", Sounds::Hit},
            {"Coin", Sounds::Coin},
            {"CannonDestroy", Sounds::CannonDestroy},
            {"UpgradeButton", Sounds::UpgradeButton},
            {"ChangePanel", Sounds::ChangePanel},
            {"GroundSmash", Sounds::GroundSmash},
            {"Whoosh", Sounds::Whoosh},
            {"Jump", Sounds::Jump},
            {"Roar", Sounds::Roar},
            {"BloodyHit", Sounds::BloodyHit}});
    f.Field("audioClip", audioClip);
}

void AudioManager::Awake() {
    SceneSingleton<AudioManager>::Awake();
    BuildStorage();
}

void AudioManager::BuildStorage() {
    // Emptied first because the table can be built twice: by an early play call and again by
    // Awake. Without this, every row would count as a duplicate the second time.
    soundStorage.clear();
    for (const SoundEffects& e : soundEffects) {
        const int number = static_cast<int>(e.sound);
        if (soundStorage.count(number)) {
            // The first row stays: a member listed twice is a mistake in the scene.
            sl::Log::Error("{}: sound {} is listed twice", DebugName(), number);
            continue;
        }
        auto clip = GameSounds::Find(world(), e.audioClip);
        if (!clip && !e.audioClip.empty())
            sl::Log::Error("{}: no audio clip \"{}\" for sound {}", DebugName(), e.audioClip, number);
        // A row without a clip is stored as null. It still claims its number against later rows,
        // and GetAudioClip treats it as missing.
        soundStorage[number] = std::move(clip);
    }
    if (!GameSounds::Find(world(), defaultSound))
        sl::Log::Error("{}: no default audio clip \"{}\"", DebugName(), defaultSound);
    // Set even when clips were missing, so play calls do not retry the lookup.
    built_ = true;
}

float AudioManager::DrawPitch() { return world().random().Range(minPitch, maxPitch); }

std::shared_ptr<sl::AudioClip> AudioManager::GetAudioClip(int audioClipIndex, const Storage& storage) {
    auto it = storage.find(audioClipIndex);
    if (it != storage.end() && it->second) return it->second;
    sl::Log::Error("Sound {} not found. Default sound is used instead", audioClipIndex);
    // Can still be null when the default clip is missing too, so the caller has to check.
    return GameSounds::Find(world(), defaultSound);
}

void AudioManager::PlaySound(Sounds sound, bool randomPitch) {
    if (!built_) BuildStorage();
    // Drawn before randomPitch is looked at, so each call takes one number from the world's random
    // generator. Drawing only when needed would shift the numbers that later users of the
    // generator get.
    const float pitch = DrawPitch();
    sl::AudioSource* source = randomPitch ? sfxSourceRndPitch.Get() : sfxSource.Get();
    auto clip = GetAudioClip(static_cast<int>(sound), soundStorage);
    if (!source) {
        sl::Log::Error("{}: no audio source for {} sounds", DebugName(), randomPitch ? "random-pitch" : "normal-pitch");
        return;
    }
    // Pitch 1 is written explicitly, so a value left on the source by something else does not
    // carry over.
    source->pitch = randomPitch ? pitch : 1.0f;
    if (clip) source->PlayOneShot(clip, sfxVolume);
}

// Static, so a bad name or missing source is reported against the caller even in a scene without a
// manager. With no manager a valid sound is silently dropped.
void AudioManager::PlayNamedSound(const sl::Component& caller, const std::string& clipName,
                                  sl::AudioSource* audioSource, bool randomPitch) {
    if (clipName.empty()) return;
    auto clip = GameSounds::Find(caller.world(), clipName);
    if (!clip) {
        sl::Log::Error("{}: no audio clip \"{}\"", caller.DebugName(), clipName);
        return;
    }
    if (!audioSource) {
        sl::Log::Error("{}: sound \"{}\" has no audio source to play on", caller.DebugName(), clipName);
        return;
    }
    if (AudioManager* audio = Instance()) audio->PlaySound(clip, audioSource, randomPitch);
}

void AudioManager::PlaySound(const std::shared_ptr<sl::AudioClip>& audioClip, sl::AudioSource* audioSource,
                             bool randomPitch) {
    if (!audioClip || !audioSource) return;
    // Unlike the overload for members, this one draws a random number only when a random pitch is
    // wanted.
    audioSource->pitch = randomPitch ? DrawPitch() : 1.0f;
    // The volume scale is fixed at 1 on a level object's source; sfxVolume is applied in the
    // overload for members.
    audioSource->PlayOneShot(audioClip, 1.0f);
}

void AudioManager::PlayLoopSound(Sounds sound) {
    if (!built_) BuildStorage();
    // Looked up before the source is checked, so an unknown sound is logged even if there is
    // nothing to play it on.
    auto clip = GetAudioClip(static_cast<int>(sound), soundStorage);
    sl::AudioSource* source = sfxSourceLoop.Get();
    if (!source) {
        sl::Log::Error("{}: no audio source for the looping sound", DebugName());
        return;
    }
    // There is one looping source, so a new loop takes the place of the previous one.
    source->SetClip(clip);
    source->Play();
}

void AudioManager::StopLoopSound() {
    if (sl::AudioSource* source = sfxSourceLoop.Get()) source->Stop();
}

void AudioManager::SetSfxVolume(float value) {
    // The value already scales every one-shot of the manager; writing it into a source's own volume
    // as well would square it for that source only.
    sfxVolume = value;
}

void AudioManager::Fields(sl::FieldSet& f) {
    // soundStorage is derived from these rows and is not a field itself; rows changed after it is
    // built have no effect until BuildStorage runs again.
    f.Field("soundEffects", soundEffects);
    f.Field("defaultSound", defaultSound);
    f.Field("maxPitch", maxPitch);
    f.Field("minPitch", minPitch);
    f.Field("sfxSource", sfxSource);
    f.Field("sfxSourceRndPitch", sfxSourceRndPitch);
    f.Field("sfxSourceLoop", sfxSourceLoop);
    f.Field("sfxVolume", sfxVolume);
}
