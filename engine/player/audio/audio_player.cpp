#include "engine/player/audio/audio_player.hpp"

#include "engine/player/audio/sound_impl.hpp"
#include "engine/player/audio/wave_file.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/win32_error.hpp"

namespace zel::ui {
namespace {

bool succeeded(HRESULT result) { return result >= 0; }

// The engine's default channel count, 48 kHz, default device, game effects.
constexpr UINT32 mastering_sample_rate = 48000;

}  // namespace

audio_player::audio_player(boost::filesystem::path base_path) : base_path_(std::move(base_path)) {
    HRESULT hr = XAudio2Create(&engine_, 0, XAUDIO2_DEFAULT_PROCESSOR);
    if (!succeeded(hr)) throw win32_error(hr, "audio_player::audio_player():XAudio2Create()");
    hr = engine_->CreateMasteringVoice(&mastering_voice_, XAUDIO2_DEFAULT_CHANNELS, mastering_sample_rate, 0,
                                       nullptr, nullptr, AudioCategory_GameEffects);
    if (!succeeded(hr)) {
        // The destructor does not run for a constructor that throws; the
        // engine (and its thread) would be left behind.
        engine_->Release();
        engine_ = nullptr;
        throw win32_error(hr, "audio_player::audio_player():CreateMasteringVoice()");
    }
}

audio_player::~audio_player() {
    for (auto& s : sounds_) {
        s->source_voice->DestroyVoice();
        s->samples.clear();
    }
    sounds_.clear();
    mastering_voice_->DestroyVoice();
    engine_->Release();
}

std::int32_t audio_player::add_sound(const boost::filesystem::path& file_name) {
    file_input_stream stream(base_path_ / file_name);
    wave_sound wave = read_wave(stream);

    auto sound = std::make_shared<sound_impl>();
    sound->samples = std::move(wave.samples);
    const HRESULT hr = engine_->CreateSourceVoice(&sound->source_voice, &wave.header(), 0, XAUDIO2_DEFAULT_FREQ_RATIO,
                                                  &sound->callback_handler, nullptr, nullptr);
    if (!succeeded(hr)) throw win32_error(hr, "audio_player::add_sound():CreateSourceVoice()");
    sounds_.push_back(std::move(sound));
    return static_cast<std::int32_t>(sounds_.size() - 1);
}

sound_impl* audio_player::sound(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= sounds_.size()) return nullptr;
    return sounds_[static_cast<std::size_t>(index)].get();
}

bool audio_player::play(std::int32_t index) {
    sound_impl* s = sound(index);
    if (!s) return false;
    HRESULT hr = s->source_voice->Stop(0);
    if (succeeded(hr)) hr = s->source_voice->FlushSourceBuffers();
    XAUDIO2_BUFFER buffer{};
    buffer.Flags = XAUDIO2_END_OF_STREAM;
    buffer.AudioBytes = static_cast<UINT32>(s->samples.size());
    buffer.pAudioData = s->samples.data();
    hr = s->source_voice->SubmitSourceBuffer(&buffer);
    if (succeeded(hr)) hr = s->source_voice->Start(0);
    return succeeded(hr);
}

bool audio_player::stop(std::int32_t index) {
    sound_impl* s = sound(index);
    if (!s) return false;
    HRESULT hr = s->source_voice->Stop(0);
    if (succeeded(hr)) hr = s->source_voice->FlushSourceBuffers();
    return succeeded(hr);
}

void audio_player::resume(std::int32_t index, bool paused) {
    if (paused) {
        engine_->StopEngine();
        return;
    }
    // The engine runs again in both cases: a sound that ended before a pause
    // would otherwise be restarted on a stopped engine, and stay silent.
    const HRESULT hr = engine_->StartEngine();
    if (!succeeded(hr)) throw win32_error(hr, "audio_player::resume():StartEngine()");
    if (!is_playing(index)) play(index);
}

void audio_player::stop_engine() { engine_->StopEngine(); }

bool audio_player::is_playing(std::int32_t index) const {
    const sound_impl* s = sound(index);
    return s && s->playing.load(std::memory_order_acquire);
}

}  // namespace zel::ui
