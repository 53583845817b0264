#include "platform/xaudio2/source_voice.hpp"

#include "platform/xaudio2/audio_engine.hpp"
#include "platform/xaudio2/call_trace.hpp"

namespace platform::xaudio2 {
namespace {

constexpr std::int64_t ns_per_second = 1000000000;

}  // namespace

source_voice_impl::source_voice_impl(audio_engine& engine, const WAVEFORMATEX& format,
                                     std::vector<std::uint8_t> format_extra, UINT32 flags,
                                     float max_frequency_ratio, IXAudio2VoiceCallback* callback)
    : engine_(engine),
      format_(format),
      format_extra_(std::move(format_extra)),
      flags_(flags),
      max_frequency_ratio_(max_frequency_ratio),
      callback_(callback) {
    format_.cbSize = static_cast<WORD>(format_extra_.size());
}

std::int64_t source_voice_impl::duration_of(std::uint32_t bytes) const {
    // At most 2^31 bytes times 10^9 fits in 63 bits.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(bytes) * ns_per_second / format_.nAvgBytesPerSec);
}

void source_voice_impl::DestroyVoice() { engine_.destroy_source_voice(this); }

HRESULT source_voice_impl::Start(UINT32 flags, UINT32 operation_set) {
    if (auto fault = enter_call("IXAudio2SourceVoice::Start")) return *fault;
    // Deferred operation sets are not part of this stand-in.
    if (flags != 0 || operation_set != XAUDIO2_COMMIT_NOW || destroyed()) return XAUDIO2_E_INVALID_CALL;
    std::lock_guard guard(engine_.state_mutex());
    if (!started_) {
        started_ = true;
        last_time_ns_ = engine_.engine_time_locked();
    }
    return S_OK;
}

HRESULT source_voice_impl::Stop(UINT32 flags, UINT32 operation_set) {
    if (auto fault = enter_call("IXAudio2SourceVoice::Stop")) return *fault;
    if (operation_set != XAUDIO2_COMMIT_NOW || destroyed()) return XAUDIO2_E_INVALID_CALL;
    (void)flags;  // play tails: a silent sink has no tails to play
    std::lock_guard guard(engine_.state_mutex());
    if (started_) {
        // Bank the time played since the last pass, so that a later Start
        // continues from exactly here.
        banked_ns_ += engine_.engine_time_locked() - last_time_ns_;
        started_ = false;
    }
    return S_OK;
}

HRESULT source_voice_impl::SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* buffer_wma) {
    if (auto fault = enter_call("IXAudio2SourceVoice::SubmitSourceBuffer")) return *fault;
    if (!buffer || buffer_wma || destroyed()) return XAUDIO2_E_INVALID_CALL;
    if (!buffer->pAudioData || buffer->AudioBytes == 0 || buffer->AudioBytes > XAUDIO2_MAX_BUFFER_BYTES)
        return XAUDIO2_E_INVALID_CALL;
    if (buffer->Flags & ~XAUDIO2_END_OF_STREAM) return XAUDIO2_E_INVALID_CALL;
    // The sink plays whole buffers once; play and loop regions would need a
    // timing model nobody here uses yet.
    if (buffer->PlayBegin || buffer->PlayLength || buffer->LoopBegin || buffer->LoopLength || buffer->LoopCount)
        return XAUDIO2_E_INVALID_CALL;
    std::lock_guard guard(engine_.state_mutex());
    if (queue_.size() >= XAUDIO2_MAX_QUEUED_BUFFERS) return XAUDIO2_E_INVALID_CALL;
    queued_buffer q{*buffer, duration_of(buffer->AudioBytes)};
    queue_.push_back(q);
    ++buffers_submitted_;
    return S_OK;
}

HRESULT source_voice_impl::FlushSourceBuffers() {
    if (auto fault = enter_call("IXAudio2SourceVoice::FlushSourceBuffers")) return *fault;
    if (destroyed()) return XAUDIO2_E_INVALID_CALL;
    std::lock_guard guard(engine_.state_mutex());
    // A started voice keeps the buffer it is playing.
    auto first = queue_.begin();
    if (started_ && first != queue_.end() && first->begun) ++first;
    for (auto it = first; it != queue_.end(); ++it) flushed_contexts_.push_back(it->buffer.pContext);
    // Time banked by Stop belonged to the buffer that is gone now.
    if (first == queue_.begin()) banked_ns_ = 0;
    queue_.erase(first, queue_.end());
    return S_OK;
}

void source_voice_impl::play_until(std::int64_t engine_time, std::vector<voice_notification>& out) {
    const auto self = shared_from_this();
    for (void* context : flushed_contexts_) out.push_back({self, voice_notification::kind::buffer_end, context});
    flushed_contexts_.clear();
    std::int64_t elapsed = banked_ns_;
    banked_ns_ = 0;
    if (started_) {
        elapsed += engine_time - last_time_ns_;
        last_time_ns_ = engine_time;
        out.push_back({self, voice_notification::kind::pass_start, nullptr});
    } else if (elapsed == 0) {
        return;
    }
    while (!queue_.empty()) {
        auto& head = queue_.front();
        if (!head.begun) {
            head.begun = true;
            out.push_back({self, voice_notification::kind::buffer_start, head.buffer.pContext});
        }
        const std::int64_t remaining = head.duration_ns - head.played_ns;
        if (elapsed < remaining) {
            head.played_ns += elapsed;
            break;
        }
        // Time left over runs on into the next buffer; a voice that runs dry
        // drops it, as a starved voice plays silence.
        elapsed -= remaining;
        out.push_back({self, voice_notification::kind::buffer_end, head.buffer.pContext});
        if (head.buffer.Flags & XAUDIO2_END_OF_STREAM)
            out.push_back({self, voice_notification::kind::stream_end, nullptr});
        queue_.pop_front();
        ++buffers_completed_;
    }
    if (started_) out.push_back({self, voice_notification::kind::pass_end, nullptr});
}

void source_voice_impl::deliver(const voice_notification& n) {
    if (!callback_ || destroyed()) return;
    switch (n.what) {
    case voice_notification::kind::pass_start:
        callback_->OnVoiceProcessingPassStart(0);
        break;
    case voice_notification::kind::pass_end:
        callback_->OnVoiceProcessingPassEnd();
        break;
    case voice_notification::kind::stream_end:
        callback_->OnStreamEnd();
        break;
    case voice_notification::kind::buffer_start:
        callback_->OnBufferStart(n.context);
        break;
    case voice_notification::kind::buffer_end:
        callback_->OnBufferEnd(n.context);
        break;
    }
}

source_voice_state source_voice_impl::state_locked() const {
    source_voice_state s;
    s.started = started_;
    s.buffers_queued = static_cast<std::uint32_t>(queue_.size());
    s.buffers_completed = buffers_completed_;
    s.buffers_submitted = buffers_submitted_;
    s.format = format_;
    s.format_extra = format_extra_;
    s.flags = flags_;
    s.max_frequency_ratio = max_frequency_ratio_;
    s.has_callback = callback_ != nullptr;
    if (!queue_.empty()) {
        const auto& head = queue_.front();
        s.bytes_played_in_buffer = static_cast<std::uint64_t>(
            static_cast<unsigned __int128>(head.played_ns) * format_.nAvgBytesPerSec / ns_per_second);
        s.head_buffer_bytes = head.buffer.AudioBytes;
        s.head_buffer_flags = head.buffer.Flags;
        s.head_buffer_hash = hash_bytes(head.buffer.pAudioData, head.buffer.AudioBytes);
    }
    return s;
}

}  // namespace platform::xaudio2
