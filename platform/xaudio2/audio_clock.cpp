#include "platform/xaudio2/audio_clock.hpp"

#include <chrono>
#include <mutex>

namespace platform::xaudio2 {
namespace {

struct clock_slot {
    std::mutex lock;
    std::shared_ptr<audio_clock> clock;
};

clock_slot& slot() {
    static clock_slot instance;
    return instance;
}

const std::shared_ptr<audio_clock>& monotonic() {
    static const std::shared_ptr<audio_clock> instance = std::make_shared<monotonic_audio_clock>();
    return instance;
}

}  // namespace

std::int64_t monotonic_audio_clock::now_ns() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::shared_ptr<audio_clock> current_audio_clock() {
    auto& s = slot();
    std::lock_guard guard(s.lock);
    return s.clock ? s.clock : monotonic();
}

std::shared_ptr<audio_clock> install_audio_clock(std::shared_ptr<audio_clock> clock) {
    auto& s = slot();
    std::lock_guard guard(s.lock);
    auto previous = std::move(s.clock);
    s.clock = std::move(clock);
    return previous;
}

}  // namespace platform::xaudio2
