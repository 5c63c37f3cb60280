#pragma once
#include <SDL.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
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
    // Opens it on a helper thread: finding the device may take tens of milliseconds (more
    // when no sound server answers), which the start of the game need not wait for.
    void OpenInBackground(int sampleRate);
    // True once, on the frame thread, when the background open has found a device.
    bool TakeOpened();
    void SetSource(AudioMixFunction source) { source_ = std::move(source); }
    // Tops the queue up to the target; call once a frame.
    void Pump();
    void Close();
    bool open() const { return !opener_.joinable() && device_ != 0; }
    int sampleRate() const { return sampleRate_; }

    // Frames to add so that `queued` frames become about the target (0 when there is enough).
    static int FramesToQueue(int queuedFrames, int sampleRate);

private:
    bool OpenDevice(int sampleRate, std::string& why);

    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 44100;
    AudioMixFunction source_;
    std::vector<float> buffer_;
    std::thread opener_;
    std::atomic<bool> openerDone_{false};
    bool openerSucceeded_ = false;  // written by the opener before openerDone_
    std::string openerError_;
};

}  // namespace stompline
