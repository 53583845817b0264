// The audio engine stand-in: timing of buffers on engine time, engine and
// voice start and stop, flushing, callbacks on the engine thread, argument
// checks, injected failures and teardown.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine/faults.hpp"
#include "platform/xaudio2/xaudio2.hpp"
#include "platform/xaudio2/audio_clock.hpp"
#include "platform/win32/win32.hpp"
#include "platform/xaudio2/xaudio2_control.hpp"

namespace {

using namespace std::chrono_literals;
namespace xa = platform::xaudio2;

// Records the callbacks it receives as short texts ("start 1", "end 1",
// "stream end"); pass start and end are counted, not listed.
class recording_callback final : public IXAudio2VoiceCallback {
public:
    void OnVoiceProcessingPassStart(UINT32) override {
        std::lock_guard guard(lock_);
        ++passes_;
        threads_.push_back(std::this_thread::get_id());
    }
    void OnVoiceProcessingPassEnd() override {}
    void OnStreamEnd() override { add("stream end"); }
    void OnBufferStart(void* context) override { add("start " + name(context)); }
    void OnBufferEnd(void* context) override { add("end " + name(context)); }
    void OnLoopEnd(void*) override { add("loop end"); }
    void OnVoiceError(void*, HRESULT) override { add("error"); }

    // Returns and forgets what was received so far.
    std::vector<std::string> take() {
        std::lock_guard guard(lock_);
        return std::exchange(events_, {});
    }
    int passes() {
        std::lock_guard guard(lock_);
        return passes_;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard guard(lock_);
        return threads_;
    }
    bool wait_for(const std::string& event, std::chrono::milliseconds timeout) {
        std::unique_lock lock(lock_);
        return changed_.wait_for(lock, timeout, [&] {
            for (const auto& e : events_)
                if (e == event) return true;
            return false;
        });
    }

private:
    static std::string name(void* context) { return std::to_string(reinterpret_cast<std::uintptr_t>(context)); }
    void add(std::string event) {
        {
            std::lock_guard guard(lock_);
            events_.push_back(std::move(event));
            threads_.push_back(std::this_thread::get_id());
        }
        changed_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
    int passes_ = 0;
};

using events = std::vector<std::string>;

// 8-bit mono at 8000 Hz: 8000 bytes per second, so 800 bytes last 100 ms.
WAVEFORMATEX pcm_format(WORD channels = 1, DWORD rate = 8000, WORD bits = 8) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

XAUDIO2_BUFFER buffer_of(const std::vector<BYTE>& bytes, std::uintptr_t context, UINT32 flags = 0) {
    XAUDIO2_BUFFER b{};
    b.Flags = flags;
    b.AudioBytes = static_cast<UINT32>(bytes.size());
    b.pAudioData = bytes.data();
    b.pContext = reinterpret_cast<void*>(context);
    return b;
}

class xaudio2_engine_test : public ::testing::Test {
protected:
    void SetUp() override {
        xa::clear_call_trace();
        ASSERT_EQ(XAudio2Create(&engine), S_OK);
        ASSERT_EQ(engine->CreateMasteringVoice(&master), S_OK);
    }
    void TearDown() override {
        for (auto* v : xa::source_voices(engine)) v->DestroyVoice();
        master->DestroyVoice();
        EXPECT_EQ(engine->Release(), 0u);
        EXPECT_EQ(xa::live_objects().engines, 0u);
    }

    IXAudio2SourceVoice* make_voice(IXAudio2VoiceCallback* callback, const WAVEFORMATEX& format = pcm_format()) {
        IXAudio2SourceVoice* voice = nullptr;
        EXPECT_EQ(engine->CreateSourceVoice(&voice, &format, 0, XAUDIO2_DEFAULT_FREQ_RATIO, callback), S_OK);
        return voice;
    }

    // A started voice with `count` tenth-second buffers queued (contexts 1,
    // 2, ...), its callbacks recorded.
    IXAudio2SourceVoice* started_voice(int count = 1) {
        auto* voice = make_voice(&callback);
        for (int i = 1; i <= count; ++i) {
            const auto b = buffer_of(tenth_second, static_cast<std::uintptr_t>(i));
            EXPECT_EQ(voice->SubmitSourceBuffer(&b), S_OK);
        }
        EXPECT_EQ(voice->Start(), S_OK);
        return voice;
    }

    // The next callbacks come exactly `time` from now: `before` up to 1 ms
    // earlier, `at` at that moment.
    void expect_callbacks_after(std::chrono::milliseconds time, const events& before, const events& at) {
        clock.advance(time - 1ms);
        EXPECT_EQ(callback.take(), before);
        clock.advance(1ms);
        EXPECT_EQ(callback.take(), at);
    }

    platform::scoped_faults faults;
    xa::scoped_virtual_clock clock;
    IXAudio2* engine = nullptr;
    IXAudio2MasteringVoice* master = nullptr;
    recording_callback callback;
    std::vector<BYTE> tenth_second = std::vector<BYTE>(800, 0x80);
};

TEST_F(xaudio2_engine_test, buffer_plays_for_its_byte_count_over_the_byte_rate) {
    auto* voice = make_voice(&callback);
    const auto b = buffer_of(tenth_second, 1, XAUDIO2_END_OF_STREAM);
    ASSERT_EQ(voice->SubmitSourceBuffer(&b), S_OK);
    ASSERT_EQ(voice->Start(), S_OK);
    xa::settle();
    EXPECT_EQ(callback.take(), events{"start 1"});

    clock.advance(50ms);
    EXPECT_EQ(xa::state_of(voice).bytes_played_in_buffer, 400u);
    expect_callbacks_after(50ms, {}, {"end 1", "stream end"});
    const auto s = xa::state_of(voice);
    EXPECT_EQ(s.buffers_queued, 0u);
    EXPECT_EQ(s.buffers_completed, 1u);
    EXPECT_TRUE(s.started);

    // Callbacks arrive on the engine's own thread.
    for (auto id : callback.threads()) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_GT(callback.passes(), 0);
}

TEST_F(xaudio2_engine_test, stopped_engine_holds_time_and_callbacks) {
    auto* voice = started_voice();
    clock.advance(30ms);
    callback.take();

    engine->StopEngine();
    EXPECT_FALSE(xa::state_of(engine).started);
    clock.advance(1s);
    EXPECT_EQ(xa::state_of(voice).bytes_played_in_buffer, 240u);
    EXPECT_EQ(xa::state_of(engine).engine_time, 30ms);

    // What happens to a voice while the engine is stopped is only called
    // back once it runs again.
    voice->Stop();
    voice->FlushSourceBuffers();
    clock.advance(10ms);
    EXPECT_TRUE(callback.take().empty());
    ASSERT_EQ(engine->StartEngine(), S_OK);
    xa::settle();
    EXPECT_EQ(callback.take(), events{"end 1"});
}

TEST_F(xaudio2_engine_test, resumed_engine_plays_the_rest_of_the_buffer) {
    started_voice();
    clock.advance(30ms);
    engine->StopEngine();
    clock.advance(500ms);
    engine->StartEngine();
    expect_callbacks_after(70ms, {"start 1"}, {"end 1"});
}

TEST_F(xaudio2_engine_test, stopped_voice_keeps_its_position_until_flushed) {
    auto* voice = started_voice();
    clock.advance(20ms);
    voice->Stop();
    clock.advance(100ms);
    voice->Stop();  // stopping a stopped voice changes nothing
    EXPECT_EQ(xa::state_of(voice).bytes_played_in_buffer, 160u);
    EXPECT_FALSE(xa::state_of(voice).started);

    voice->Start();
    expect_callbacks_after(80ms, {"start 1"}, {"end 1"});
}

TEST_F(xaudio2_engine_test, flush_of_stopped_voice_removes_everything_and_calls_back_each_buffer) {
    auto* voice = started_voice(2);
    clock.advance(50ms);
    callback.take();

    voice->Stop();
    ASSERT_EQ(voice->FlushSourceBuffers(), S_OK);
    EXPECT_EQ(xa::state_of(voice).buffers_queued, 0u);
    xa::settle();
    EXPECT_EQ(callback.take(), (events{"end 1", "end 2"}));
    EXPECT_EQ(xa::state_of(voice).buffers_completed, 0u);

    // A new buffer starts from its beginning.
    const auto third = buffer_of(tenth_second, 3);
    voice->SubmitSourceBuffer(&third);
    voice->Start();
    expect_callbacks_after(100ms, {"start 3"}, {"end 3"});
}

TEST_F(xaudio2_engine_test, flush_of_started_voice_keeps_the_playing_buffer) {
    auto* voice = started_voice(2);
    clock.advance(50ms);
    callback.take();

    voice->FlushSourceBuffers();
    EXPECT_EQ(xa::state_of(voice).buffers_queued, 1u);
    clock.advance(50ms);
    EXPECT_EQ(callback.take(), (events{"end 2", "end 1"}));
}

TEST_F(xaudio2_engine_test, time_runs_on_into_the_next_buffer_but_not_into_an_empty_queue) {
    auto* voice = started_voice(2);
    clock.advance(130ms);
    EXPECT_EQ(callback.take(), (events{"start 1", "end 1", "start 2"}));
    EXPECT_EQ(xa::state_of(voice).bytes_played_in_buffer, 240u);
    clock.advance(1s);
    EXPECT_EQ(callback.take(), events{"end 2"});

    // A starved voice drops the time it spent without buffers.
    const auto third = buffer_of(tenth_second, 3);
    voice->SubmitSourceBuffer(&third);
    expect_callbacks_after(100ms, {"start 3"}, {"end 3"});
}

TEST_F(xaudio2_engine_test, destroyed_voice_gets_no_more_callbacks) {
    auto* voice = started_voice();
    voice->Stop();
    voice->FlushSourceBuffers();  // its end callback would come at the next pass
    voice->DestroyVoice();
    clock.advance(1s);
    EXPECT_TRUE(callback.take().empty());
    EXPECT_EQ(xa::live_objects().source_voices, 0u);
}

TEST_F(xaudio2_engine_test, mastering_voice_outlives_its_source_voices) {
    auto* voice = make_voice(&callback);
    master->DestroyVoice();  // refused: a source voice still plays into it
    EXPECT_TRUE(xa::state_of(engine).has_mastering_voice);
    voice->DestroyVoice();
    master->DestroyVoice();
    EXPECT_FALSE(xa::state_of(engine).has_mastering_voice);
    ASSERT_EQ(engine->CreateMasteringVoice(&master), S_OK);
}

TEST_F(xaudio2_engine_test, mastering_voice_keeps_its_arguments_and_is_single) {
    const auto s = xa::state_of(engine);
    EXPECT_EQ(s.mastering_channels, XAUDIO2_DEFAULT_CHANNELS);
    EXPECT_EQ(s.stream_category, AudioCategory_GameEffects);
    EXPECT_EQ(s.processor, XAUDIO2_DEFAULT_PROCESSOR);
    EXPECT_TRUE(s.virtual_clock);
    IXAudio2MasteringVoice* second = nullptr;
    EXPECT_EQ(engine->CreateMasteringVoice(&second), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(second, nullptr);
}

TEST(xaudio2_mastering_voice_test, arguments_are_checked) {
    IXAudio2* engine = nullptr;
    ASSERT_EQ(XAudio2Create(&engine, 0, Processor1), S_OK);
    IXAudio2MasteringVoice* master = nullptr;
    EXPECT_EQ(engine->CreateMasteringVoice(&master, 65), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(engine->CreateMasteringVoice(&master, 2, 999), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(engine->CreateMasteringVoice(&master, 2, 48000, 0, L"other device"), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(engine->CreateMasteringVoice(nullptr), XAUDIO2_E_INVALID_CALL);
    // A source voice needs somewhere to play to.
    IXAudio2SourceVoice* voice = nullptr;
    const auto format = pcm_format();
    EXPECT_EQ(engine->CreateSourceVoice(&voice, &format), XAUDIO2_E_INVALID_CALL);
    ASSERT_EQ(engine->CreateMasteringVoice(&master, 0, 48000, 0, nullptr, nullptr, AudioCategory_GameEffects), S_OK);
    EXPECT_EQ(xa::state_of(engine).mastering_sample_rate, 48000u);
    // Releasing the engine also ends what the program left behind.
    EXPECT_EQ(engine->Release(), 0u);
    EXPECT_EQ(xa::live_objects().engines, 0u);
}

struct format_case {
    const char* name;
    WAVEFORMATEX format;
    bool accepted;
};

WAVEFORMATEX with(WAVEFORMATEX f, void (*change)(WAVEFORMATEX&)) {
    change(f);
    return f;
}

TEST_F(xaudio2_engine_test, source_formats_are_checked) {
    const format_case cases[] = {
        {"8-bit mono", pcm_format(), true},
        {"16-bit stereo 48 kHz", pcm_format(2, 48000, 16), true},
        {"float", with(pcm_format(1, 44100, 32), [](WAVEFORMATEX& f) { f.wFormatTag = WAVE_FORMAT_IEEE_FLOAT; }),
         true},
        {"unknown tag", with(pcm_format(), [](WAVEFORMATEX& f) { f.wFormatTag = 0x55; }), false},
        {"no channels", with(pcm_format(), [](WAVEFORMATEX& f) { f.nChannels = 0; }), false},
        {"rate too low", pcm_format(1, 999), false},
        {"rate too high", pcm_format(1, 200001), false},
        {"no byte rate", with(pcm_format(), [](WAVEFORMATEX& f) { f.nAvgBytesPerSec = 0; }), false},
        {"no block", with(pcm_format(), [](WAVEFORMATEX& f) { f.nBlockAlign = 0; }), false},
        {"12-bit PCM", pcm_format(1, 8000, 12), false},
        {"ADPCM without coefficients",
         with(pcm_format(1, 8000, 4), [](WAVEFORMATEX& f) { f.wFormatTag = WAVE_FORMAT_ADPCM; }), false},
    };
    for (const auto& c : cases) {
        IXAudio2SourceVoice* voice = nullptr;
        const HRESULT hr = engine->CreateSourceVoice(&voice, &c.format);
        EXPECT_EQ(hr == S_OK, c.accepted) << c.name;
        EXPECT_EQ(voice != nullptr, c.accepted) << c.name;
        if (voice) voice->DestroyVoice();
    }
    const auto format = pcm_format();
    IXAudio2SourceVoice* voice = nullptr;
    EXPECT_EQ(engine->CreateSourceVoice(&voice, &format, 0, 2000.0f), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(engine->CreateSourceVoice(&voice, nullptr), XAUDIO2_E_INVALID_CALL);
}

TEST_F(xaudio2_engine_test, adpcm_voice_keeps_the_coefficient_bytes) {
    struct {
        WAVEFORMATEX header;
        BYTE extra[32];
    } adpcm{};
    adpcm.header = pcm_format(1, 22050, 4);
    adpcm.header.wFormatTag = WAVE_FORMAT_ADPCM;
    adpcm.header.nBlockAlign = 512;
    adpcm.header.nAvgBytesPerSec = 11155;
    adpcm.header.cbSize = 32;
    for (int i = 0; i < 32; ++i) adpcm.extra[i] = static_cast<BYTE>(i + 1);
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(engine->CreateSourceVoice(&voice, &adpcm.header), S_OK);
    const auto s = xa::state_of(voice);
    EXPECT_EQ(s.format.wFormatTag, WAVE_FORMAT_ADPCM);
    ASSERT_EQ(s.format_extra.size(), 32u);
    EXPECT_EQ(s.format_extra.front(), 1);
    EXPECT_EQ(s.format_extra.back(), 32);
}

TEST_F(xaudio2_engine_test, submitted_buffers_are_checked) {
    auto* voice = make_voice(&callback);
    const std::vector<BYTE> empty;
    const auto ok = buffer_of(tenth_second, 1);
    auto looped = ok;
    looped.LoopCount = 1;
    auto region = ok;
    region.PlayBegin = 8;
    auto unknown_flag = ok;
    unknown_flag.Flags = 0x1;
    auto no_data = ok;
    no_data.pAudioData = nullptr;
    EXPECT_EQ(voice->SubmitSourceBuffer(nullptr), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(voice->SubmitSourceBuffer(&no_data), XAUDIO2_E_INVALID_CALL);
    const auto zero = buffer_of(empty, 1);
    EXPECT_EQ(voice->SubmitSourceBuffer(&zero), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(voice->SubmitSourceBuffer(&looped), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(voice->SubmitSourceBuffer(&region), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(voice->SubmitSourceBuffer(&unknown_flag), XAUDIO2_E_INVALID_CALL);
    for (UINT32 i = 0; i < XAUDIO2_MAX_QUEUED_BUFFERS; ++i) ASSERT_EQ(voice->SubmitSourceBuffer(&ok), S_OK);
    EXPECT_EQ(voice->SubmitSourceBuffer(&ok), XAUDIO2_E_INVALID_CALL);
    const auto s = xa::state_of(voice);
    EXPECT_EQ(s.buffers_queued, XAUDIO2_MAX_QUEUED_BUFFERS);
    EXPECT_EQ(s.head_buffer_bytes, 800u);
    EXPECT_EQ(s.head_buffer_hash, xa::hash_bytes(tenth_second.data(), tenth_second.size()));
}

TEST_F(xaudio2_engine_test, injected_failures_leave_the_voice_as_it_was) {
    auto* voice = make_voice(&callback);
    const auto b = buffer_of(tenth_second, 1);
    const HRESULT failure = XAUDIO2_E_DEVICE_INVALIDATED;

    platform::inject_fault("IXAudio2SourceVoice::SubmitSourceBuffer", failure);
    EXPECT_EQ(voice->SubmitSourceBuffer(&b), failure);
    EXPECT_EQ(xa::state_of(voice).buffers_queued, 0u);
    ASSERT_EQ(voice->SubmitSourceBuffer(&b), S_OK);

    platform::inject_fault("IXAudio2SourceVoice::Start", failure);
    EXPECT_EQ(voice->Start(), failure);
    EXPECT_FALSE(xa::state_of(voice).started);
    ASSERT_EQ(voice->Start(), S_OK);

    platform::inject_fault("IXAudio2SourceVoice::Stop", failure);
    EXPECT_EQ(voice->Stop(), failure);
    EXPECT_TRUE(xa::state_of(voice).started);

    platform::inject_fault("IXAudio2SourceVoice::FlushSourceBuffers", failure);
    voice->Stop();
    EXPECT_EQ(voice->FlushSourceBuffers(), failure);
    EXPECT_EQ(xa::state_of(voice).buffers_queued, 1u);

    engine->StopEngine();
    platform::inject_fault("IXAudio2::StartEngine", failure);
    EXPECT_EQ(engine->StartEngine(), failure);
    EXPECT_FALSE(xa::state_of(engine).started);

    IXAudio2SourceVoice* other = reinterpret_cast<IXAudio2SourceVoice*>(this);
    const auto format = pcm_format();
    platform::inject_fault("IXAudio2::CreateSourceVoice", failure);
    EXPECT_EQ(engine->CreateSourceVoice(&other, &format), failure);
    EXPECT_EQ(xa::state_of(engine).source_voices, 1u);
}

TEST(xaudio2_create_test, injected_failure_creates_nothing) {
    platform::scoped_faults faults;
    platform::inject_fault("XAudio2Create", XAUDIO2_E_DEVICE_INVALIDATED);
    IXAudio2* engine = reinterpret_cast<IXAudio2*>(&faults);
    EXPECT_EQ(XAudio2Create(&engine), XAUDIO2_E_DEVICE_INVALIDATED);
    EXPECT_EQ(engine, nullptr);
    EXPECT_EQ(xa::live_objects().engines, 0u);

    ASSERT_EQ(XAudio2Create(&engine), S_OK);
    platform::inject_fault("IXAudio2::CreateMasteringVoice", XAUDIO2_E_DEVICE_INVALIDATED);
    IXAudio2MasteringVoice* master = nullptr;
    EXPECT_EQ(engine->CreateMasteringVoice(&master), XAUDIO2_E_DEVICE_INVALIDATED);
    EXPECT_FALSE(xa::state_of(engine).has_mastering_voice);
    engine->Release();
}

TEST_F(xaudio2_engine_test, calls_are_traced_in_order) {
    auto* voice = make_voice(&callback);
    const auto b = buffer_of(tenth_second, 1);
    voice->Stop();
    voice->FlushSourceBuffers();
    voice->SubmitSourceBuffer(&b);
    voice->Start();
    engine->StopEngine();
    engine->StartEngine();
    EXPECT_EQ(xa::call_trace(),
              (events{"XAudio2Create", "IXAudio2::CreateMasteringVoice", "IXAudio2::CreateSourceVoice",
                      "IXAudio2SourceVoice::Stop",
                      "IXAudio2SourceVoice::FlushSourceBuffers", "IXAudio2SourceVoice::SubmitSourceBuffer",
                      "IXAudio2SourceVoice::Start", "IXAudio2::StopEngine", "IXAudio2::StartEngine"}));
}

TEST(xaudio2_monotonic_clock_test, buffers_play_out_in_real_time) {
    IXAudio2* engine = nullptr;
    ASSERT_EQ(XAudio2Create(&engine), S_OK);
    EXPECT_FALSE(xa::state_of(engine).virtual_clock);
    IXAudio2MasteringVoice* master = nullptr;
    ASSERT_EQ(engine->CreateMasteringVoice(&master), S_OK);
    recording_callback callback;
    const auto format = pcm_format();
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(engine->CreateSourceVoice(&voice, &format, 0, 2.0f, &callback), S_OK);
    const std::vector<BYTE> ten_ms(80, 0x80);
    const auto b = buffer_of(ten_ms, 7, XAUDIO2_END_OF_STREAM);
    const auto begin = std::chrono::steady_clock::now();
    voice->SubmitSourceBuffer(&b);
    voice->Start();
    // The engine thread wakes by itself; no settle or advance here.
    EXPECT_TRUE(callback.wait_for("stream end", 5s));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 10ms);
    EXPECT_EQ(callback.take(), (events{"start 7", "end 7", "stream end"}));
    voice->DestroyVoice();
    master->DestroyVoice();
    engine->Release();
}

}  // namespace

namespace {

TEST(run_level_virtual_clock, audio_engines_made_while_it_runs_follow_it) {
    platform::win32::start_virtual_clock(3'000'000'000, 16'000'000);
    const auto clock = platform::xaudio2::current_audio_clock();
    EXPECT_EQ(clock->now_ns(), 3'000'000'000);
    platform::win32::advance_virtual_clock_frame();
    EXPECT_EQ(clock->now_ns(), 3'016'000'000);
    platform::win32::stop_virtual_clock();
    EXPECT_NE(platform::xaudio2::current_audio_clock(), clock);
}

}  // namespace
