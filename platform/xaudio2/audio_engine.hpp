#pragma once
// The stand-in engine: owns its voices and a thread that runs processing
// passes, about every 10 ms of monotonic time, or on request when its clock
// is virtual. A pass advances every started voice to the current engine time
// and then delivers the voices' callbacks.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/xaudio2/audio_clock.hpp"
#include "platform/xaudio2/xaudio2.hpp"
#include "platform/xaudio2/xaudio2_control.hpp"

namespace platform::xaudio2 {

class source_voice_impl;
class mastering_voice_impl;

class audio_engine final : public IXAudio2, public std::enable_shared_from_this<audio_engine> {
public:
    audio_engine(UINT32 flags, XAUDIO2_PROCESSOR processor, std::shared_ptr<audio_clock> clock);
    ~audio_engine() override;
    audio_engine(const audio_engine&) = delete;
    audio_engine& operator=(const audio_engine&) = delete;

    // Starts the engine thread and makes the engine visible to tests.
    void open();

    ULONG Release() override;
    HRESULT CreateSourceVoice(IXAudio2SourceVoice** source_voice, const WAVEFORMATEX* source_format, UINT32 flags,
                              float max_frequency_ratio, IXAudio2VoiceCallback* callback,
                              const XAUDIO2_VOICE_SENDS* send_list, const XAUDIO2_EFFECT_CHAIN* effect_chain) override;
    HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** mastering_voice, UINT32 input_channels,
                                 UINT32 input_sample_rate, UINT32 flags, LPCWSTR device_id,
                                 const XAUDIO2_EFFECT_CHAIN* effect_chain,
                                 AUDIO_STREAM_CATEGORY stream_category) override;
    HRESULT StartEngine() override;
    void StopEngine() override;

    // For the voices.
    std::mutex& state_mutex() { return state_mutex_; }
    // Engine time now; the caller holds the state lock.
    std::int64_t engine_time_locked() const;
    void destroy_source_voice(source_voice_impl* voice);
    void destroy_mastering_voice(mastering_voice_impl* voice);

    // For tests.
    void run_pass_and_wait();
    engine_state state();
    std::vector<IXAudio2SourceVoice*> source_voice_list();
    // False when the voice is not one of this engine's.
    bool voice_state(const IXAudio2SourceVoice* voice, source_voice_state& out);

private:
    void thread_main();
    void run_pass();
    void shut_down();
    // Runs `destroy` while no pass is delivering callbacks, unless called on
    // the engine thread itself (from a callback), where a pass is running.
    template <class F>
    void outside_pass(F&& destroy);

    const UINT32 flags_;
    const XAUDIO2_PROCESSOR processor_;
    const std::shared_ptr<audio_clock> clock_;
    std::atomic<ULONG> references_{1};

    // Held by a whole pass, callbacks included, so that once a voice or the
    // engine is destroyed no callback of it runs any more.
    std::mutex pass_mutex_;
    std::mutex state_mutex_;
    std::condition_variable wake_;
    std::condition_variable pass_done_;
    std::thread thread_;
    std::thread::id thread_id_;

    // Guarded by state_mutex_.
    bool shutting_down_ = false;
    std::uint64_t passes_requested_ = 0;
    std::uint64_t passes_completed_ = 0;
    bool running_ = true;
    std::int64_t time_before_run_ns_ = 0;  // engine time banked before the current run
    std::int64_t run_started_ns_ = 0;      // clock time the current run began
    std::vector<std::shared_ptr<source_voice_impl>> source_voices_;
    std::unique_ptr<mastering_voice_impl> mastering_voice_;
    UINT32 mastering_channels_ = 0;
    UINT32 mastering_sample_rate_ = 0;
    UINT32 mastering_flags_ = 0;
    AUDIO_STREAM_CATEGORY stream_category_ = AudioCategory_Other;
};

// Engines alive now, oldest first.
std::vector<std::shared_ptr<audio_engine>> registered_engines();

}  // namespace platform::xaudio2
