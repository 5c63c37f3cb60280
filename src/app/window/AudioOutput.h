#pragma once
#include <SDL.h>

#include <functional>
#include <vector>

namespace stompline {

// Fills `frames` frames of interleaved stereo floats (-1..1).
using AudioMixFunction = std::function<void(float* out, int frames)>;

// An SDL audio device fed from the main thread with SDL_QueueAudio: no callback thread, so the engine's
// mixer never runs beside the frame. A few tens of milliseconds stay queued.
class AudioOutput {
public:
    static constexpr int kChannels = 2;
    static constexpr double kTargetSeconds = 0.075;
    static constexpr double kMaxSeconds = 0.1;

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default output. A machine without one is not an error: one log line, then silence.
    bool Open(int sampleRate);
    void SetSource(AudioMixFunction source) { source_ = std::move(source); }
    // Tops the queue up to the target; call once a frame.
    void Pump();
    void Close();
    bool open() const { return device_ != 0; }
    int sampleRate() const { return sampleRate_; }

    // Frames to add so that `queued` frames become about the target (0 when there is enough).
    static int FramesToQueue(int queuedFrames, int sampleRate);

private:
    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 44100;
    AudioMixFunction source_;
    std::vector<float> buffer_;
};

}  // namespace stompline
