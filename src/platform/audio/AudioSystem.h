#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/WorldSystem.h"
#include "platform/object/Object.h"

namespace sl {

class AudioClip;
class AudioSource;

// Where the mix goes. Null: the world advances the voices itself each frame by the frame's real
// time and drops the samples (headless). External: a front end calls Mix for its device.
enum class AudioBackend { Null, External };

// A sound that was started, as the null backend records it for tests and tools.
struct PlayedSound {
    std::string clip;
    std::string source;  // object path
    float volume = 1;    // source volume times the one-shot's scale
    float pitch = 1;
    long long frame = 0;
    bool oneShot = false;
    bool loop = false;
};

// The world's mixer. Everything runs on the main thread: the front end calls Mix from its frame
// and queues the result to the device.
class AudioSystem : public WorldSystem {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr size_t kMaxVoices = 128;
    static constexpr size_t kMaxRecords = 4096;

    explicit AudioSystem(World& world) : WorldSystem(world) {}
    bool RunsIn(FramePhase phase) const override { return phase == FramePhase::PostLateUpdate; }
    int Order() const override { return 200; }
    void Run(FramePhase phase, float deltaTime) override;

    void SetBackend(AudioBackend backend) { backend_ = backend; }
    AudioBackend backend() const { return backend_; }

    // Mixes the next frames of every playing voice into out (interleaved stereo, -1..1,
    // overwritten) and advances them.
    void Mix(float* out, int frames);

    // The global listener volume, 0..1, applied to the whole mix.
    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float v);

    const std::vector<PlayedSound>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    // For AudioSource.
    void Start(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale, bool oneShot);
    void StopSource(const AudioSource& source, bool oneShotsToo);
    const double* MainPosition(const AudioSource& source) const;  // samples, or null

private:
    // Moves every voice on by frames; adds their samples into out unless it is null.
    void Advance(float* out, int frames);
    struct Voice {
        Ref<AudioSource> source;
        std::shared_ptr<AudioClip> clip;
        double position = 0;
        float volumeScale = 1;
        bool oneShot = false;
    };
    AudioBackend backend_ = AudioBackend::Null;
    float listenerVolume_ = 1.0f;
    double pendingFrames_ = 0;
    std::vector<Voice> voices_;
    std::vector<PlayedSound> played_;
};

// The listener's volume, world-wide (the settings screen's sound switch).
class AudioListener {
public:
    static float volume(World& world);
    static void SetVolume(World& world, float volume);
};

}  // namespace sl
