#pragma once
// One loaded sound of the audio player: its voice, its samples (which must
// outlive every buffer submitted from them) and whether it is playing.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/player/audio/sound_callback_handler.hpp"
#include "platform/xaudio2/xaudio2.hpp"

namespace zel::ui {

struct sound_impl {
    IXAudio2SourceVoice* source_voice = nullptr;
    std::vector<std::uint8_t> samples;
    // Between the engine's buffer-start and buffer-end callbacks.
    std::atomic<bool> playing{false};
    sound_callback_handler callback_handler{playing};
};

}  // namespace zel::ui
