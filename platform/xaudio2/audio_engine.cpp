#include "platform/xaudio2/audio_engine.hpp"

#include <algorithm>
#include <chrono>

#include "platform/xaudio2/call_trace.hpp"
#include "platform/xaudio2/mastering_voice.hpp"
#include "platform/xaudio2/source_voice.hpp"

namespace platform::xaudio2 {
namespace {

// The platform processes audio in 10 ms quanta.
constexpr auto pass_interval = std::chrono::milliseconds(10);

struct engine_registry {
    std::mutex lock;
    std::vector<std::shared_ptr<audio_engine>> engines;
};

engine_registry& registry() {
    static engine_registry instance;
    return instance;
}

bool valid_rate(UINT32 rate) { return rate >= XAUDIO2_MIN_SAMPLE_RATE && rate <= XAUDIO2_MAX_SAMPLE_RATE; }
bool valid_channels(UINT32 channels) { return channels >= 1 && channels <= XAUDIO2_MAX_AUDIO_CHANNELS; }

// What the silent sink needs to time a format: a known encoding, a sane
// layout, a byte rate. ADPCM carries its coefficient table (at least the
// standard seven pairs, 32 bytes) after the format block.
bool playable_format(const WAVEFORMATEX& format) {
    if (!valid_channels(format.nChannels) || !valid_rate(format.nSamplesPerSec)) return false;
    if (format.nAvgBytesPerSec == 0 || format.nBlockAlign == 0) return false;
    switch (format.wFormatTag) {
    case WAVE_FORMAT_PCM:
        return format.wBitsPerSample == 8 || format.wBitsPerSample == 16 || format.wBitsPerSample == 24 ||
               format.wBitsPerSample == 32;
    case WAVE_FORMAT_IEEE_FLOAT:
        return format.wBitsPerSample == 32;
    case WAVE_FORMAT_ADPCM:
        return format.wBitsPerSample == 4 && format.cbSize >= 32;
    default:
        return false;
    }
}

}  // namespace

audio_engine::audio_engine(UINT32 flags, XAUDIO2_PROCESSOR processor, std::shared_ptr<audio_clock> clock)
    : flags_(flags), processor_(processor), clock_(std::move(clock)) {
    run_started_ns_ = clock_->now_ns();
}

audio_engine::~audio_engine() { shut_down(); }

void audio_engine::open() {
    thread_ = std::thread([this] { thread_main(); });
    thread_id_ = thread_.get_id();
    auto& r = registry();
    std::lock_guard guard(r.lock);
    r.engines.push_back(shared_from_this());
}

std::vector<std::shared_ptr<audio_engine>> registered_engines() {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    return r.engines;
}

ULONG audio_engine::Release() {
    record_call("IXAudio2::Release");
    const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        shut_down();
        // The registry holds the last owner; dropping it frees the engine,
        // so nothing of `this` may be touched after the erase.
        std::shared_ptr<audio_engine> self;
        auto& r = registry();
        std::lock_guard guard(r.lock);
        auto it = std::find(r.engines.begin(), r.engines.end(), shared_from_this());
        if (it != r.engines.end()) {
            self = std::move(*it);
            r.engines.erase(it);
        }
    }
    return left;
}

void audio_engine::shut_down() {
    {
        std::lock_guard guard(state_mutex_);
        if (shutting_down_) return;
        shutting_down_ = true;
    }
    wake_.notify_all();
    pass_done_.notify_all();
    if (thread_.joinable()) {
        // Releasing the engine from one of its own callbacks is not allowed;
        // the thread then ends by itself after the pass.
        if (std::this_thread::get_id() == thread_id_)
            thread_.detach();
        else
            thread_.join();
    }
    std::vector<std::shared_ptr<source_voice_impl>> voices;
    {
        std::lock_guard guard(state_mutex_);
        voices.swap(source_voices_);
        mastering_voice_.reset();
    }
    for (auto& v : voices) v->mark_destroyed();
}

HRESULT audio_engine::CreateSourceVoice(IXAudio2SourceVoice** source_voice, const WAVEFORMATEX* source_format,
                                        UINT32 flags, float max_frequency_ratio, IXAudio2VoiceCallback* callback,
                                        const XAUDIO2_VOICE_SENDS* send_list,
                                        const XAUDIO2_EFFECT_CHAIN* effect_chain) {
    if (auto fault = enter_call("IXAudio2::CreateSourceVoice")) return *fault;
    if (!source_voice) return XAUDIO2_E_INVALID_CALL;
    *source_voice = nullptr;
    if (!source_format || send_list || effect_chain) return XAUDIO2_E_INVALID_CALL;
    if (!(max_frequency_ratio >= XAUDIO2_MIN_FREQ_RATIO && max_frequency_ratio <= XAUDIO2_MAX_FREQ_RATIO))
        return XAUDIO2_E_INVALID_CALL;
    if (!playable_format(*source_format)) return XAUDIO2_E_INVALID_CALL;
    // PCM and float formats carry no extra bytes whatever cbSize says.
    std::vector<std::uint8_t> extra;
    if (source_format->wFormatTag == WAVE_FORMAT_ADPCM) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(source_format) + sizeof(WAVEFORMATEX);
        extra.assign(bytes, bytes + source_format->cbSize);
    }
    std::lock_guard guard(state_mutex_);
    // Source voices play into the mastering voice, so it must exist first.
    if (!mastering_voice_ || shutting_down_) return XAUDIO2_E_INVALID_CALL;
    auto voice = std::make_shared<source_voice_impl>(*this, *source_format, std::move(extra), flags,
                                                     max_frequency_ratio, callback);
    source_voices_.push_back(voice);
    *source_voice = voice.get();
    return S_OK;
}

HRESULT audio_engine::CreateMasteringVoice(IXAudio2MasteringVoice** mastering_voice, UINT32 input_channels,
                                           UINT32 input_sample_rate, UINT32 flags, LPCWSTR device_id,
                                           const XAUDIO2_EFFECT_CHAIN* effect_chain,
                                           AUDIO_STREAM_CATEGORY stream_category) {
    if (auto fault = enter_call("IXAudio2::CreateMasteringVoice")) return *fault;
    if (!mastering_voice) return XAUDIO2_E_INVALID_CALL;
    *mastering_voice = nullptr;
    // The headless machine has one (silent) audio device: the default one.
    if (device_id || effect_chain) return XAUDIO2_E_INVALID_CALL;
    if (input_channels != XAUDIO2_DEFAULT_CHANNELS && !valid_channels(input_channels)) return XAUDIO2_E_INVALID_CALL;
    if (input_sample_rate != XAUDIO2_DEFAULT_SAMPLERATE && !valid_rate(input_sample_rate))
        return XAUDIO2_E_INVALID_CALL;
    std::lock_guard guard(state_mutex_);
    if (mastering_voice_ || shutting_down_) return XAUDIO2_E_INVALID_CALL;
    mastering_voice_ = std::make_unique<mastering_voice_impl>(*this);
    mastering_channels_ = input_channels;
    mastering_sample_rate_ = input_sample_rate;
    mastering_flags_ = flags;
    stream_category_ = stream_category;
    *mastering_voice = mastering_voice_.get();
    return S_OK;
}

HRESULT audio_engine::StartEngine() {
    if (auto fault = enter_call("IXAudio2::StartEngine")) return *fault;
    std::lock_guard guard(state_mutex_);
    if (!running_) {
        running_ = true;
        run_started_ns_ = clock_->now_ns();
    }
    return S_OK;
}

void audio_engine::StopEngine() {
    record_call("IXAudio2::StopEngine");
    std::lock_guard guard(state_mutex_);
    if (running_) {
        time_before_run_ns_ = engine_time_locked();
        running_ = false;
    }
}

std::int64_t audio_engine::engine_time_locked() const {
    return running_ ? time_before_run_ns_ + (clock_->now_ns() - run_started_ns_) : time_before_run_ns_;
}

template <class F>
void audio_engine::outside_pass(F&& destroy) {
    if (std::this_thread::get_id() == thread_id_) {
        destroy();
        return;
    }
    std::lock_guard pass(pass_mutex_);
    destroy();
}

void audio_engine::destroy_source_voice(source_voice_impl* voice) {
    record_call("IXAudio2SourceVoice::DestroyVoice");
    // Keeps the voice's memory until the erase below has let go of it.
    std::shared_ptr<source_voice_impl> keep;
    outside_pass([&] {
        std::lock_guard guard(state_mutex_);
        auto it = std::find_if(source_voices_.begin(), source_voices_.end(),
                               [voice](const auto& v) { return v.get() == voice; });
        if (it == source_voices_.end()) return;
        keep = *it;
        keep->mark_destroyed();
        source_voices_.erase(it);
    });
}

void audio_engine::destroy_mastering_voice(mastering_voice_impl* voice) {
    record_call("IXAudio2MasteringVoice::DestroyVoice");
    std::unique_ptr<mastering_voice_impl> gone;
    {
        std::lock_guard guard(state_mutex_);
        if (mastering_voice_.get() != voice || !source_voices_.empty()) return;
        gone = std::move(mastering_voice_);
    }
}

void audio_engine::thread_main() {
    for (;;) {
        std::uint64_t target = 0;
        {
            std::unique_lock lock(state_mutex_);
            const auto due = [this] { return shutting_down_ || passes_requested_ > passes_completed_; };
            if (clock_->is_virtual())
                wake_.wait(lock, due);
            else
                wake_.wait_for(lock, pass_interval, due);
            if (shutting_down_) return;
            target = passes_requested_;
        }
        {
            std::lock_guard pass(pass_mutex_);
            run_pass();
        }
        {
            std::lock_guard guard(state_mutex_);
            passes_completed_ = std::max(passes_completed_, target);
        }
        pass_done_.notify_all();
    }
}

void audio_engine::run_pass() {
    std::vector<voice_notification> notifications;
    {
        std::lock_guard guard(state_mutex_);
        // A stopped engine processes nothing and calls nobody; what is due
        // waits for StartEngine.
        if (!running_) return;
        const std::int64_t now = engine_time_locked();
        for (auto& v : source_voices_) v->play_until(now, notifications);
    }
    for (const auto& n : notifications) n.voice->deliver(n);
}

void audio_engine::run_pass_and_wait() {
    if (std::this_thread::get_id() == thread_id_) return;
    std::unique_lock lock(state_mutex_);
    if (shutting_down_) return;
    const std::uint64_t ticket = ++passes_requested_;
    wake_.notify_all();
    pass_done_.wait(lock, [&] { return shutting_down_ || passes_completed_ >= ticket; });
}

engine_state audio_engine::state() {
    std::lock_guard guard(state_mutex_);
    engine_state s;
    s.started = running_;
    s.flags = flags_;
    s.processor = processor_;
    s.has_mastering_voice = mastering_voice_ != nullptr;
    s.mastering_channels = mastering_channels_;
    s.mastering_sample_rate = mastering_sample_rate_;
    s.mastering_flags = mastering_flags_;
    s.stream_category = stream_category_;
    s.source_voices = source_voices_.size();
    s.engine_time = std::chrono::nanoseconds(engine_time_locked());
    s.virtual_clock = clock_->is_virtual();
    return s;
}

std::vector<IXAudio2SourceVoice*> audio_engine::source_voice_list() {
    std::lock_guard guard(state_mutex_);
    std::vector<IXAudio2SourceVoice*> voices;
    for (auto& v : source_voices_) voices.push_back(v.get());
    return voices;
}

bool audio_engine::voice_state(const IXAudio2SourceVoice* voice, source_voice_state& out) {
    std::lock_guard guard(state_mutex_);
    for (const auto& v : source_voices_) {
        if (v.get() == voice) {
            out = v->state_locked();
            return true;
        }
    }
    return false;
}

}  // namespace platform::xaudio2

HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor) {
    using namespace platform::xaudio2;
    if (auto fault = enter_call("XAudio2Create")) {
        if (engine) *engine = nullptr;
        return *fault;
    }
    if (!engine) return XAUDIO2_E_INVALID_CALL;
    auto created = std::make_shared<audio_engine>(flags, processor, current_audio_clock());
    created->open();
    *engine = created.get();
    return S_OK;
}
