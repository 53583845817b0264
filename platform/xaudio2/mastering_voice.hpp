#pragma once
// The engine's mastering voice: the silent sink every source voice feeds.
#include "platform/xaudio2/xaudio2.hpp"

namespace platform::xaudio2 {

class audio_engine;

class mastering_voice_impl final : public IXAudio2MasteringVoice {
public:
    explicit mastering_voice_impl(audio_engine& engine) : engine_(engine) {}
    // Refused (nothing happens) while source voices still feed it.
    void DestroyVoice() override;

private:
    audio_engine& engine_;
};

}  // namespace platform::xaudio2
