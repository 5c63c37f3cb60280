/*
 * Opens an SDL audio device, on the calling thread or on a helper, and keeps its queue filled from
 * Pump. The helper writes the device, its rate and the outcome; a joinable opener_ keeps Pump away
 * from them until TakeOpened, Open or Close has joined it. So after a threaded OpenInBackground,
 * TakeOpened has to be polled before sound can start.
 */
#include "app/window/AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/device/Log.h"

namespace stompline {

AudioOutput::~AudioOutput() { Close(); }

void AudioOutput::OpenInBackground(int sampleRate) {
    // Assigning to a joinable std::thread would terminate the program, so a second call changes
    // nothing while an open is pending.
    if (device_ || opener_.joinable()) return;
    openerDone_ = false;
    try {
        // The helper only opens: the log and the device's use stay on the frame thread.
        opener_ = std::thread([this, sampleRate] {
            openerSucceeded_ = OpenDevice(sampleRate, openerError_);
            // Stored last: whoever reads true here also sees the device, rate, outcome and error
            // text written before it.
            openerDone_ = true;
        });
    } catch (const std::system_error&) {
        openerSucceeded_ = OpenDevice(sampleRate, openerError_);  // no threads here: open in line
        openerDone_ = true;
    }
}

bool AudioOutput::TakeOpened() {
    if (!openerDone_) return false;
    if (opener_.joinable()) opener_.join();
    openerDone_ = false;
    const bool ok = openerSucceeded_;
    openerSucceeded_ = false;
    if (!ok) sl::Log::Info("No audio output ({}); playing without sound", openerError_);
    return ok;
}

bool AudioOutput::Open(int sampleRate) {
    // Waits for a pending background open and takes its outcome rather than opening twice; the
    // rate passed here is then not used.
    if (opener_.joinable()) {
        opener_.join();
        return TakeOpened();
    }
    std::string why;
    if (OpenDevice(sampleRate, why)) return true;
    sl::Log::Info("No audio output ({}); playing without sound", why);
    return false;
}

bool AudioOutput::OpenDevice(int sampleRate, std::string& why) {
    if (device_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 512;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    // SDL converts to what the device wants; the mixer keeps its own rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        why = SDL_GetError();
        // SDL counts subsystem starts, so each successful one is matched by a quit, here or in
        // Close.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sampleRate_ = have.freq;
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// At 48000 Hz the target is 3600 frames and the limit 4800: with 3000 queued, the missing 600
// round up to 768.
int AudioOutput::FramesToQueue(int queuedFrames, int sampleRate) {
    const int target = static_cast<int>(std::lround(kTargetSeconds * sampleRate));
    const int limit = static_cast<int>(std::lround(kMaxSeconds * sampleRate));
    if (queuedFrames >= target) return 0;
    // Whole blocks of 256 frames, never beyond the limit.
    const int want = ((target - queuedFrames + 255) / 256) * 256;
    // The limit matters at low rates: at 8000 Hz with 80 queued, 768 is cut to 720.
    return std::max(0, std::min(want, limit - queuedFrames));
}

void AudioOutput::Pump() {
    if (opener_.joinable() || !device_) return;  // still being opened: not ours to touch yet
    const int bytesPerFrame = static_cast<int>(sizeof(float)) * kChannels;
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_)) / bytesPerFrame;
    const int frames = FramesToQueue(queued, sampleRate_);
    if (frames <= 0) return;
    // Zeroed first, so silence is queued when no source is set.
    buffer_.assign(static_cast<size_t>(frames) * kChannels, 0.0f);
    if (source_) source_(buffer_.data(), frames);
    // std::clamp would let a NaN through, hence the finite test before it.
    for (float& s : buffer_) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float))) != 0) {
        sl::Log::Warning("Audio output failed ({}); playing without sound from now on", SDL_GetError());
        Close();
    }
}

void AudioOutput::Close() {
    // Joined before device_ is read, because the helper may still be about to set it.
    if (opener_.joinable()) opener_.join();
    openerDone_ = false;
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace stompline
