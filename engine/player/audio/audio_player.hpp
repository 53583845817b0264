#pragma once
// The timeline test's soundtrack player: one audio engine with its mastering
// voice, and one source voice per loaded RIFF WAVE sound. Sounds are played
// whole, once, from their start; the frame loop keeps them in step with
// pausing and looping through `resume`, `stop` and `play`.
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "platform/xaudio2/xaudio2.hpp"

namespace zel::ui {

struct sound_impl;

class audio_player {
public:
    // Creates the engine and its mastering voice; failures throw win32_error
    // "audio_player::audio_player():XAudio2Create()" or
    // "audio_player::audio_player():CreateMasteringVoice()".
    explicit audio_player(boost::filesystem::path base_path);
    // Destroys every voice, then the mastering voice, then releases the engine.
    ~audio_player();
    audio_player(const audio_player&) = delete;
    audio_player& operator=(const audio_player&) = delete;

    // Loads a wave file named relative to the base path (mounted archives
    // first, then loose files) and returns its index. On failure the player
    // is left without the sound; voice creation failing throws win32_error
    // "audio_player::add_sound():CreateSourceVoice()".
    std::int32_t add_sound(const boost::filesystem::path& file_name);

    // Plays the sound from its start: stop, flush, submit all samples as one
    // end-of-stream buffer, start. True when the last call made succeeded;
    // false for an index that names no sound.
    bool play(std::int32_t index);
    // Stops the sound and drops its buffer. True when the last call made
    // succeeded; false for an index that names no sound.
    bool stop(std::int32_t index);
    // The frame loop's pause handling: while paused the engine stops;
    // otherwise the engine starts again (failure throws win32_error
    // "audio_player::resume():StartEngine()"), so a sound that is playing
    // continues, and one that is not is played from its start.
    void resume(std::int32_t index, bool paused);
    // Stops the whole engine (used when the test ends).
    void stop_engine();

    bool is_playing(std::int32_t index) const;
    std::size_t sound_count() const { return sounds_.size(); }

private:
    sound_impl* sound(std::int32_t index) const;

    boost::filesystem::path base_path_;
    IXAudio2* engine_ = nullptr;
    IXAudio2MasteringVoice* mastering_voice_ = nullptr;
    std::vector<std::shared_ptr<sound_impl>> sounds_;
};

}  // namespace zel::ui
