#pragma once
// Where the audio engines take their time from: the monotonic clock, or a
// virtual clock that a test moves by hand.
#include <atomic>
#include <cstdint>
#include <memory>

namespace platform::xaudio2 {

class audio_clock {
public:
    virtual ~audio_clock() = default;
    virtual std::int64_t now_ns() const = 0;
    // A virtual clock only moves when told, so the engine thread need not
    // wake up on its own.
    virtual bool is_virtual() const = 0;
};

class monotonic_audio_clock final : public audio_clock {
public:
    std::int64_t now_ns() const override;
    bool is_virtual() const override { return false; }
};

class virtual_audio_clock final : public audio_clock {
public:
    std::int64_t now_ns() const override { return now_.load(std::memory_order_acquire); }
    bool is_virtual() const override { return true; }
    void advance(std::int64_t step_ns) { now_.fetch_add(step_ns, std::memory_order_acq_rel); }

private:
    std::atomic<std::int64_t> now_{0};
};

// The clock that engines created from now on use: an installed one, else
// the run-level virtual clock while it runs, else the monotonic clock.
std::shared_ptr<audio_clock> current_audio_clock();
// Installs a clock (null: the monotonic clock) and returns the one before.
std::shared_ptr<audio_clock> install_audio_clock(std::shared_ptr<audio_clock> clock);

}  // namespace platform::xaudio2
