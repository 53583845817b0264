#pragma once
// What tests (and scripted runs) read and drive of the audio engine stand-in:
// a virtual clock that moves only when told, a way to wait until the engine
// thread has caught up, the state of engines and voices, and the calls made.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/xaudio2/xaudio2.hpp"

namespace platform::xaudio2 {

class audio_clock;

// While it lives, engines created by XAudio2Create run on virtual time that
// starts at zero and moves only by `advance`, so a test never waits for audio
// to play. Engines keep the clock they were created with.
class scoped_virtual_clock {
public:
    scoped_virtual_clock();
    ~scoped_virtual_clock();
    scoped_virtual_clock(const scoped_virtual_clock&) = delete;
    scoped_virtual_clock& operator=(const scoped_virtual_clock&) = delete;

    // Moves time forward, then lets every live engine run a processing pass
    // at the new time and waits until its callbacks have returned.
    void advance(std::chrono::nanoseconds step);
    std::chrono::nanoseconds now() const;

private:
    std::shared_ptr<audio_clock> clock_;
    std::shared_ptr<audio_clock> previous_;
};

// Lets every live engine run one processing pass after the calls made so far
// and waits until its callbacks have returned. Must not be called from a
// voice callback.
void settle();

struct source_voice_state {
    bool started = false;
    std::uint32_t buffers_queued = 0;
    // Bytes of the buffer at the head of the queue played so far.
    std::uint64_t bytes_played_in_buffer = 0;
    // Buffers played to their end (flushed ones are not counted).
    std::uint64_t buffers_completed = 0;
    // The format as created: the 18-byte block and the cbSize bytes after it.
    WAVEFORMATEX format{};
    std::vector<std::uint8_t> format_extra;
    UINT32 flags = 0;
    float max_frequency_ratio = 0.0f;
    bool has_callback = false;
    std::uint64_t buffers_submitted = 0;
    // The buffer at the head of the queue (zero when the queue is empty): its
    // size, flags and a 64-bit FNV-1a hash of its bytes, so a test can check
    // which bytes a program handed over. Hashed only when asked, since the
    // bytes are valid only while queued.
    std::uint32_t head_buffer_bytes = 0;
    UINT32 head_buffer_flags = 0;
    std::uint64_t head_buffer_hash = 0;
};

struct engine_state {
    bool started = false;
    UINT32 flags = 0;
    XAUDIO2_PROCESSOR processor = 0;
    bool has_mastering_voice = false;
    UINT32 mastering_channels = 0;
    UINT32 mastering_sample_rate = 0;
    UINT32 mastering_flags = 0;
    AUDIO_STREAM_CATEGORY stream_category = AudioCategory_Other;
    std::size_t source_voices = 0;
    // Time the engine has run (it stands still while the engine is stopped).
    std::chrono::nanoseconds engine_time{0};
    bool virtual_clock = false;
};

source_voice_state state_of(IXAudio2SourceVoice* voice);
engine_state state_of(IXAudio2* engine);

// Engines alive now, oldest first, and the source voices of one of them in
// creation order.
std::vector<IXAudio2*> live_engines();
std::vector<IXAudio2SourceVoice*> source_voices(IXAudio2* engine);

// Objects alive over all engines, so a test can see that a program destroyed
// and released everything it made.
struct live_counts {
    std::size_t engines = 0;
    std::size_t mastering_voices = 0;
    std::size_t source_voices = 0;
};
live_counts live_objects();

// The calls made on the stand-in since the last clear, oldest first, named as
// for fault injection ("IXAudio2SourceVoice::Stop"). Only the most recent
// 4096 are kept, since a frame loop calls the engine every frame.
std::vector<std::string> call_trace();
void clear_call_trace();

// 64-bit FNV-1a, as head_buffer_hash uses it.
std::uint64_t hash_bytes(const void* data, std::size_t size);

}  // namespace platform::xaudio2
