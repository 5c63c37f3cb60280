#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/SceneSingleton.h"
#include "platform/object/Object.h"
#include "presentation/SoundEffects.h"
#include "presentation/Sounds.h"

namespace sl {
class AudioClip;
class AudioSource;
}  // namespace sl

// Plays the game's sound effects by member on its own sources, at pitch 1 or at a random pitch
// from its range. A member without a clip plays the default clip and logs an error.
class AudioManager : public SceneSingleton<AudioManager> {
public:
    using Storage = std::map<int, std::shared_ptr<sl::AudioClip>>;

    std::vector<SoundEffects> soundEffects;
    std::string defaultSound = "default";  // clip name
    float maxPitch = 1.15f;
    float minPitch = 0.85f;
    sl::Ref<sl::AudioSource> sfxSource;
    sl::Ref<sl::AudioSource> sfxSourceRndPitch;
    sl::Ref<sl::AudioSource> sfxSourceLoop;
    float sfxVolume = 1.0f;
    Storage soundStorage;

    void PlaySound(Sounds sound, bool randomPitch);
    // On a level object's own source: random pitch from the range, or pitch 1.
    void PlaySound(const std::shared_ptr<sl::AudioClip>& audioClip, sl::AudioSource* audioSource, bool randomPitch);
    // A level object's sound by clip-library name on its own source; an unknown name or a missing
    // source is logged against the caller. Nothing when the name is empty.
    static void PlayNamedSound(const sl::Component& caller, const std::string& clipName, sl::AudioSource* audioSource,
                               bool randomPitch);
    void PlayLoopSound(Sounds sound);
    void StopLoopSound();

    float SfxVolume() const { return sfxVolume; }
    void SetSfxVolume(float value);

    std::shared_ptr<sl::AudioClip> GetAudioClip(int audioClipIndex, const Storage& storage);

    void Awake() override;
    void Fields(sl::FieldSet& f) override;

private:
    void BuildStorage();
    float DrawPitch();
    bool built_ = false;
};
