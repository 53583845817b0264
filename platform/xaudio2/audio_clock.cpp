#include "platform/xaudio2/audio_clock.hpp"

#include <chrono>
#include <mutex>

#include "platform/win32/win32.hpp"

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

// The run-level virtual clock of a scripted program run: the engine keeps
// waking on its pass interval, and what it plays follows the run's time.
class run_audio_clock final : public audio_clock {
public:
    std::int64_t now_ns() const override { return platform::win32::virtual_clock_now_ns(); }
    bool is_virtual() const override { return false; }
};

}  // namespace

std::int64_t monotonic_audio_clock::now_ns() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::shared_ptr<audio_clock> current_audio_clock() {
    auto& s = slot();
    std::lock_guard guard(s.lock);
    if (s.clock) return s.clock;
    if (platform::win32::virtual_clock_running()) {
        static const std::shared_ptr<audio_clock> run_clock = std::make_shared<run_audio_clock>();
        return run_clock;
    }
    return monotonic();
}

std::shared_ptr<audio_clock> install_audio_clock(std::shared_ptr<audio_clock> clock) {
    auto& s = slot();
    std::lock_guard guard(s.lock);
    auto previous = std::move(s.clock);
    s.clock = std::move(clock);
    return previous;
}

}  // namespace platform::xaudio2
