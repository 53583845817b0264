#include "platform/xaudio2/xaudio2_control.hpp"

#include <stdexcept>

#include "platform/xaudio2/audio_clock.hpp"
#include "platform/xaudio2/audio_engine.hpp"

namespace platform::xaudio2 {
namespace {

std::shared_ptr<audio_engine> find_engine(IXAudio2* engine) {
    for (auto& e : registered_engines())
        if (static_cast<IXAudio2*>(e.get()) == engine) return e;
    throw std::invalid_argument("xaudio2 stand-in: not a live engine");
}

}  // namespace

scoped_virtual_clock::scoped_virtual_clock()
    : clock_(std::make_shared<virtual_audio_clock>()), previous_(install_audio_clock(clock_)) {}

scoped_virtual_clock::~scoped_virtual_clock() { install_audio_clock(previous_); }

void scoped_virtual_clock::advance(std::chrono::nanoseconds step) {
    static_cast<virtual_audio_clock&>(*clock_).advance(step.count());
    settle();
}

std::chrono::nanoseconds scoped_virtual_clock::now() const { return std::chrono::nanoseconds(clock_->now_ns()); }

void settle() {
    for (auto& e : registered_engines()) e->run_pass_and_wait();
}

source_voice_state state_of(IXAudio2SourceVoice* voice) {
    source_voice_state s;
    for (auto& e : registered_engines())
        if (e->voice_state(voice, s)) return s;
    throw std::invalid_argument("xaudio2 stand-in: not a live source voice");
}

engine_state state_of(IXAudio2* engine) { return find_engine(engine)->state(); }

std::vector<IXAudio2*> live_engines() {
    std::vector<IXAudio2*> engines;
    for (auto& e : registered_engines()) engines.push_back(e.get());
    return engines;
}

std::vector<IXAudio2SourceVoice*> source_voices(IXAudio2* engine) { return find_engine(engine)->source_voice_list(); }

live_counts live_objects() {
    live_counts counts;
    for (auto& e : registered_engines()) {
        const engine_state s = e->state();
        ++counts.engines;
        counts.mastering_voices += s.has_mastering_voice ? 1 : 0;
        counts.source_voices += s.source_voices;
    }
    return counts;
}

}  // namespace platform::xaudio2
