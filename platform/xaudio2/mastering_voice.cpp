#include "platform/xaudio2/mastering_voice.hpp"

#include "platform/xaudio2/audio_engine.hpp"

namespace platform::xaudio2 {

void mastering_voice_impl::DestroyVoice() { engine_.destroy_mastering_voice(this); }

}  // namespace platform::xaudio2
