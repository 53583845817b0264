#pragma once
// A source voice of the stand-in engine: a queue of buffers that the engine
// thread consumes at the format's byte rate while the voice is started.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/xaudio2/xaudio2.hpp"
#include "platform/xaudio2/xaudio2_control.hpp"

namespace platform::xaudio2 {

class audio_engine;
class source_voice_impl;

// One callback the engine thread delivers after a pass, outside the engine's
// state lock so that a callback may call the voice again.
struct voice_notification {
    enum class kind { pass_start, pass_end, stream_end, buffer_start, buffer_end };
    std::shared_ptr<source_voice_impl> voice;
    kind what = kind::pass_start;
    void* context = nullptr;
};

class source_voice_impl final : public IXAudio2SourceVoice, public std::enable_shared_from_this<source_voice_impl> {
public:
    source_voice_impl(audio_engine& engine, const WAVEFORMATEX& format, std::vector<std::uint8_t> format_extra,
                      UINT32 flags, float max_frequency_ratio, IXAudio2VoiceCallback* callback);

    void DestroyVoice() override;
    HRESULT Start(UINT32 flags, UINT32 operation_set) override;
    HRESULT Stop(UINT32 flags, UINT32 operation_set) override;
    HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* buffer_wma) override;
    HRESULT FlushSourceBuffers() override;

    // The engine thread's share of a pass, under the engine's state lock:
    // plays up to `engine_time` and collects the callbacks to deliver.
    void play_until(std::int64_t engine_time, std::vector<voice_notification>& out);
    // Delivers one callback; nothing once the voice is destroyed.
    void deliver(const voice_notification& n);

    // Under the engine's state lock.
    source_voice_state state_locked() const;
    void mark_destroyed() { destroyed_.store(true, std::memory_order_release); }
    bool destroyed() const { return destroyed_.load(std::memory_order_acquire); }

private:
    struct queued_buffer {
        XAUDIO2_BUFFER buffer;
        std::int64_t duration_ns = 0;
        std::int64_t played_ns = 0;
        bool begun = false;
    };

    std::int64_t duration_of(std::uint32_t bytes) const;

    audio_engine& engine_;
    WAVEFORMATEX format_;
    std::vector<std::uint8_t> format_extra_;
    UINT32 flags_;
    float max_frequency_ratio_;
    IXAudio2VoiceCallback* callback_;
    std::atomic<bool> destroyed_{false};

    // Guarded by the engine's state lock.
    std::deque<queued_buffer> queue_;
    bool started_ = false;
    std::int64_t last_time_ns_ = 0;
    // Played between the last pass and a Stop, not yet applied to the queue.
    std::int64_t banked_ns_ = 0;
    // Buffers removed by a flush, whose OnBufferEnd the next pass delivers.
    std::vector<void*> flushed_contexts_;
    std::uint64_t buffers_completed_ = 0;
    std::uint64_t buffers_submitted_ = 0;
};

}  // namespace platform::xaudio2
