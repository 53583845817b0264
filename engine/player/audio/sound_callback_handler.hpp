#pragma once
// Tells a sound whether the engine is playing its buffer. Runs on the audio
// engine's thread, so it only writes the sound's atomic flag.
#include <atomic>

#include "platform/xaudio2/xaudio2.hpp"

namespace zel::ui {

class sound_callback_handler final : public IXAudio2VoiceCallback {
public:
    explicit sound_callback_handler(std::atomic<bool>& playing) : playing_(playing) {}

    void OnVoiceProcessingPassStart(UINT32) override {}
    void OnVoiceProcessingPassEnd() override {}
    void OnStreamEnd() override {}
    void OnBufferStart(void*) override { playing_.store(true, std::memory_order_release); }
    void OnBufferEnd(void*) override { playing_.store(false, std::memory_order_release); }
    void OnLoopEnd(void*) override {}
    void OnVoiceError(void*, HRESULT) override {}

private:
    std::atomic<bool>& playing_;
};

}  // namespace zel::ui
