#pragma once
#include <memory>
#include <string>

#include "platform/object/Component.h"

namespace sl {

class AudioClip;

// Plays clips through the world's mixer (AudioSystem): one main clip (Play, loop) and any number
// of overlapping one-shots. Volume, pitch and mute are read while mixing, so a change reaches
// the sounds still playing.
class AudioSource : public Component {
public:
    std::string clipName;  // scene field "clip": a name in the world's clip library
    float volume = 1.0f;   // 0..1
    float pitch = 1.0f;    // playback speed; 2 is an octave up and half as long
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    void SetClip(std::shared_ptr<AudioClip> clip);
    void SetClip(const std::string& name);
    // The main clip (resolved from clipName on first use), or null.
    std::shared_ptr<AudioClip> clip();

    // Starts the main clip from its beginning (restarts it if playing).
    void Play();
    // Stops the main clip and this source's one-shots.
    void Stop();
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);

    // The main clip is playing (one-shots do not count).
    bool isPlaying() const;
    // Seconds into the main clip, 0 when it is not playing.
    float playbackTime() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldSet& f) override;

private:
    std::shared_ptr<AudioClip> clip_;
};

}  // namespace sl
