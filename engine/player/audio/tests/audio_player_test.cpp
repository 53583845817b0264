// The soundtrack player on the audio engine stand-in: what it creates, the
// calls behind play, stop and resume, what the voice then does on engine
// time, and its failures. Time is virtual, so nothing here waits for audio.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/player/audio/audio_player.hpp"
#include "engine/player/audio/tests/wave_builder.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/win32_error.hpp"
#include "platform/machine/faults.hpp"
#include "platform/xaudio2/xaudio2_control.hpp"

namespace {

using namespace std::chrono_literals;
using namespace zel::ui::testing;
namespace xa = platform::xaudio2;
using calls = std::vector<std::string>;

// 800 bytes at 8000 bytes per second: the sound lasts 100 ms.
const std::string sound_samples = samples(800);

class audio_player_test : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(folder / "sound.wav", riff_wave(chunk("fmt ", format_block(wave_format{})) + chunk("data", sound_samples)));
        xa::clear_call_trace();
    }

    // The player's one engine and the voice of its first sound.
    static IXAudio2* engine() { return xa::live_engines().at(0); }
    static IXAudio2SourceVoice* voice() { return xa::source_voices(engine()).at(0); }

    platform::scoped_faults faults;
    xa::scoped_virtual_clock clock;
    zel::testing::temp_folder folder;
};

TEST_F(audio_player_test, construction_creates_engine_and_mastering_voice) {
    {
        zel::ui::audio_player player(folder.path().string());
        ASSERT_EQ(xa::live_engines().size(), 1u);
        const auto s = xa::state_of(engine());
        EXPECT_TRUE(s.started);
        EXPECT_EQ(s.flags, 0u);
        EXPECT_EQ(s.processor, Processor1);
        EXPECT_TRUE(s.has_mastering_voice);
        EXPECT_EQ(s.mastering_channels, 0u);
        EXPECT_EQ(s.mastering_sample_rate, 48000u);
        EXPECT_EQ(s.mastering_flags, 0u);
        EXPECT_EQ(s.stream_category, AudioCategory_GameEffects);
        EXPECT_EQ(player.add_sound("sound.wav"), 0);
        EXPECT_EQ(player.add_sound("sound.wav"), 1);
        EXPECT_EQ(xa::live_objects().source_voices, 2u);
        xa::clear_call_trace();
    }
    // Voices first, then the mastering voice, then the engine.
    EXPECT_EQ(xa::call_trace(), (calls{"IXAudio2SourceVoice::DestroyVoice", "IXAudio2SourceVoice::DestroyVoice",
                                       "IXAudio2MasteringVoice::DestroyVoice", "IXAudio2::Release"}));
    const auto left = xa::live_objects();
    EXPECT_EQ(left.engines, 0u);
    EXPECT_EQ(left.source_voices, 0u);
}

TEST_F(audio_player_test, construction_failures_name_the_call_and_leave_no_engine) {
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"XAudio2Create", "audio_player::audio_player():XAudio2Create() failed"},
        {"IXAudio2::CreateMasteringVoice", "audio_player::audio_player():CreateMasteringVoice() failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        platform::inject_fault(c.call, XAUDIO2_E_DEVICE_INVALIDATED);
        try {
            zel::ui::audio_player player(folder.path().string());
            ADD_FAILURE() << "no exception";
        } catch (const zel::win32_error& e) {
            EXPECT_EQ(e.message().rfind(c.message, 0), 0u) << e.message();
        }
        EXPECT_EQ(xa::live_objects().engines, 0u);
    }
}

TEST_F(audio_player_test, sound_voice_gets_the_file_format_and_a_callback) {
    zel::ui::audio_player player(folder.path().string());
    player.add_sound("sound.wav");
    const auto s = xa::state_of(voice());
    EXPECT_EQ(s.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(s.format.nAvgBytesPerSec, 8000u);
    EXPECT_EQ(s.flags, 0u);
    EXPECT_EQ(s.max_frequency_ratio, 2.0f);
    EXPECT_TRUE(s.has_callback);
    EXPECT_FALSE(s.started);
    EXPECT_FALSE(player.is_playing(0));
}

TEST_F(audio_player_test, adpcm_sound_hands_its_coefficients_to_the_voice) {
    const std::string coefficients = samples(32);
    write_file(folder / "adpcm.wav", riff_wave(chunk("fmt ", format_block(wave_format{2, 1, 22050, 4, 512, 11155}, 32,
                                                                          coefficients)) +
                                               chunk("data", samples(1024))));
    zel::ui::audio_player player(folder.path().string());
    player.add_sound("adpcm.wav");
    const auto s = xa::state_of(voice());
    EXPECT_EQ(s.format.wFormatTag, WAVE_FORMAT_ADPCM);
    EXPECT_EQ(std::string(s.format_extra.begin(), s.format_extra.end()), coefficients);
}

TEST_F(audio_player_test, failed_sounds_leave_the_player_without_them) {
    write_file(folder / "float.wav", riff_wave(chunk("fmt ", format_block(wave_format{3, 1, 8000, 32, 4, 32000})) +
                                               chunk("data", samples(8))));
    // ADPCM without its coefficient table: the engine refuses the format.
    write_file(folder / "bare_adpcm.wav",
               riff_wave(chunk("fmt ", format_block(wave_format{2, 1, 22050, 4, 512, 11155})) + chunk("data", "ab")));
    zel::ui::audio_player player(folder.path().string());
    EXPECT_THROW(player.add_sound("missing.wav"), zel::native_file_error);
    EXPECT_THROW(player.add_sound("float.wav"), zel::exceptions::any_error);
    try {
        player.add_sound("bare_adpcm.wav");
        ADD_FAILURE() << "no exception";
    } catch (const zel::win32_error& e) {
        EXPECT_EQ(e.message().rfind("audio_player::add_sound():CreateSourceVoice() failed", 0), 0u);
    }
    platform::inject_fault("IXAudio2::CreateSourceVoice", XAUDIO2_E_DEVICE_INVALIDATED);
    EXPECT_THROW(player.add_sound("sound.wav"), zel::win32_error);
    EXPECT_EQ(player.sound_count(), 0u);
    EXPECT_EQ(xa::live_objects().source_voices, 0u);
    EXPECT_EQ(player.add_sound("sound.wav"), 0);
}

TEST_F(audio_player_test, play_submits_all_samples_once_and_plays_them_out) {
    zel::ui::audio_player player(folder.path().string());
    player.add_sound("sound.wav");
    xa::clear_call_trace();
    ASSERT_TRUE(player.play(0));
    EXPECT_EQ(xa::call_trace(), (calls{"IXAudio2SourceVoice::Stop", "IXAudio2SourceVoice::FlushSourceBuffers",
                                       "IXAudio2SourceVoice::SubmitSourceBuffer", "IXAudio2SourceVoice::Start"}));
    auto s = xa::state_of(voice());
    EXPECT_TRUE(s.started);
    EXPECT_EQ(s.buffers_queued, 1u);
    EXPECT_EQ(s.head_buffer_bytes, 800u);
    EXPECT_EQ(s.head_buffer_flags, XAUDIO2_END_OF_STREAM);
    EXPECT_EQ(s.head_buffer_hash, xa::hash_bytes(sound_samples.data(), sound_samples.size()));

    // Playing from the engine's buffer-start callback to its buffer-end one.
    EXPECT_FALSE(player.is_playing(0));
    xa::settle();
    EXPECT_TRUE(player.is_playing(0));
    clock.advance(99ms);
    EXPECT_TRUE(player.is_playing(0));
    clock.advance(1ms);
    EXPECT_FALSE(player.is_playing(0));
    EXPECT_EQ(xa::state_of(voice()).buffers_completed, 1u);
}

TEST_F(audio_player_test, play_twice_restarts_from_the_beginning) {
    zel::ui::audio_player player(folder.path().string());
    player.add_sound("sound.wav");
    player.play(0);
    clock.advance(60ms);
    ASSERT_TRUE(player.play(0));
    xa::settle();
    EXPECT_TRUE(player.is_playing(0));
    const auto s = xa::state_of(voice());
    EXPECT_EQ(s.buffers_queued, 1u);
    EXPECT_EQ(s.bytes_played_in_buffer, 0u);
    clock.advance(99ms);
    EXPECT_TRUE(player.is_playing(0));
    clock.advance(1ms);
    EXPECT_FALSE(player.is_playing(0));
    // Only the second buffer played to its end; the first was flushed.
    EXPECT_EQ(xa::state_of(voice()).buffers_completed, 1u);
}

TEST_F(audio_player_test, stop_ends_the_sound_and_drops_its_buffer) {
    zel::ui::audio_player player(folder.path().string());
    player.add_sound("sound.wav");
    player.play(0);
    clock.advance(10ms);
    ASSERT_TRUE(player.is_playing(0));
    xa::clear_call_trace();
    ASSERT_TRUE(player.stop(0));
    EXPECT_EQ(xa::call_trace(), (calls{"IXAudio2SourceVoice::Stop", "IXAudio2SourceVoice::FlushSourceBuffers"}));
    xa::settle();
    EXPECT_FALSE(player.is_playing(0));
    const auto s = xa::state_of(voice());
    EXPECT_FALSE(s.started);
    EXPECT_EQ(s.buffers_queued, 0u);
}

TEST_F(audio_player_test, pause_stops_engine_time_and_resume_continues) {
    zel::ui::audio_player player(folder.path().string());
    player.add_sound("sound.wav");
    player.resume(0, false);  // first frame: not playing yet, so it starts
    clock.advance(40ms);
    ASSERT_TRUE(player.is_playing(0));

    player.resume(0, true);
    EXPECT_FALSE(xa::state_of(engine()).started);
    clock.advance(10s);
    EXPECT_TRUE(player.is_playing(0));
    EXPECT_EQ(xa::state_of(voice()).bytes_played_in_buffer, 320u);

    xa::clear_call_trace();
    player.resume(0, false);
    // Playing: the engine runs on and the sound is not restarted.
    EXPECT_EQ(xa::call_trace(), calls{"IXAudio2::StartEngine"});
    clock.advance(59ms);
    EXPECT_TRUE(player.is_playing(0));
    clock.advance(1ms);
    EXPECT_FALSE(player.is_playing(0));

    // The next frame finds it ended and plays it again from its start.
    player.resume(0, false);
    xa::settle();
    EXPECT_TRUE(player.is_playing(0));
    EXPECT_EQ(xa::state_of(voice()).bytes_played_in_buffer, 0u);
}

TEST_F(audio_player_test, sound_that_ended_during_a_pause_plays_again_after_it) {
    zel::ui::audio_player player(folder.path().string());
    player.add_sound("sound.wav");
    player.resume(0, false);
    clock.advance(100ms);
    ASSERT_FALSE(player.is_playing(0));
    player.resume(0, true);
    clock.advance(1s);
    player.resume(0, false);
    EXPECT_TRUE(xa::state_of(engine()).started);
    xa::settle();
    EXPECT_TRUE(player.is_playing(0));
    clock.advance(100ms);
    EXPECT_FALSE(player.is_playing(0));
}

TEST_F(audio_player_test, resume_failure_to_start_the_engine_throws) {
    zel::ui::audio_player player(folder.path().string());
    player.add_sound("sound.wav");
    player.play(0);
    xa::settle();
    ASSERT_TRUE(player.is_playing(0));
    player.resume(0, true);
    platform::inject_fault("IXAudio2::StartEngine", XAUDIO2_E_DEVICE_INVALIDATED);
    try {
        player.resume(0, false);
        FAIL() << "no exception";
    } catch (const zel::win32_error& e) {
        EXPECT_EQ(e.message().rfind("audio_player::resume():StartEngine() failed", 0), 0u) << e.message();
    }
}

TEST_F(audio_player_test, play_and_stop_report_the_last_call_made) {
    zel::ui::audio_player player(folder.path().string());
    player.add_sound("sound.wav");
    struct call_case {
        const char* failing;  // the call made to fail, if any
        bool result;
        calls made;
    };
    const call_case play_cases[] = {
        {nullptr, true,
         {"IXAudio2SourceVoice::Stop", "IXAudio2SourceVoice::FlushSourceBuffers",
          "IXAudio2SourceVoice::SubmitSourceBuffer", "IXAudio2SourceVoice::Start"}},
        // A failed stop skips the flush; the submission and start follow.
        {"IXAudio2SourceVoice::Stop", true,
         {"IXAudio2SourceVoice::Stop", "IXAudio2SourceVoice::SubmitSourceBuffer", "IXAudio2SourceVoice::Start"}},
        {"IXAudio2SourceVoice::FlushSourceBuffers", true,
         {"IXAudio2SourceVoice::Stop", "IXAudio2SourceVoice::FlushSourceBuffers",
          "IXAudio2SourceVoice::SubmitSourceBuffer", "IXAudio2SourceVoice::Start"}},
        {"IXAudio2SourceVoice::SubmitSourceBuffer", false,
         {"IXAudio2SourceVoice::Stop", "IXAudio2SourceVoice::FlushSourceBuffers",
          "IXAudio2SourceVoice::SubmitSourceBuffer"}},
        {"IXAudio2SourceVoice::Start", false,
         {"IXAudio2SourceVoice::Stop", "IXAudio2SourceVoice::FlushSourceBuffers",
          "IXAudio2SourceVoice::SubmitSourceBuffer", "IXAudio2SourceVoice::Start"}},
    };
    for (const auto& c : play_cases) {
        SCOPED_TRACE(c.failing ? c.failing : "no failure");
        player.stop(0);
        xa::clear_call_trace();
        if (c.failing) platform::inject_fault(c.failing, XAUDIO2_E_DEVICE_INVALIDATED);
        EXPECT_EQ(player.play(0), c.result);
        EXPECT_EQ(xa::call_trace(), c.made);
        platform::clear_faults();
    }

    const call_case stop_cases[] = {
        {nullptr, true, {"IXAudio2SourceVoice::Stop", "IXAudio2SourceVoice::FlushSourceBuffers"}},
        {"IXAudio2SourceVoice::Stop", false, {"IXAudio2SourceVoice::Stop"}},
        {"IXAudio2SourceVoice::FlushSourceBuffers", false,
         {"IXAudio2SourceVoice::Stop", "IXAudio2SourceVoice::FlushSourceBuffers"}},
    };
    for (const auto& c : stop_cases) {
        SCOPED_TRACE(c.failing ? c.failing : "no failure");
        xa::clear_call_trace();
        if (c.failing) platform::inject_fault(c.failing, XAUDIO2_E_DEVICE_INVALIDATED);
        EXPECT_EQ(player.stop(0), c.result);
        EXPECT_EQ(xa::call_trace(), c.made);
        platform::clear_faults();
    }
}

TEST_F(audio_player_test, indices_that_name_no_sound_do_nothing) {
    zel::ui::audio_player player(folder.path().string());
    player.add_sound("sound.wav");
    xa::clear_call_trace();
    for (const std::int32_t index : {-1, 1, 1000}) {
        EXPECT_FALSE(player.play(index));
        EXPECT_FALSE(player.stop(index));
        EXPECT_FALSE(player.is_playing(index));
    }
    EXPECT_TRUE(xa::call_trace().empty());
}

}  // namespace
