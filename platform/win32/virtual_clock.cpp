// The run-level virtual clock: one switch for every clock the stand-ins
// hand out, so a whole program run repeats to the frame.
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/win32/win32.hpp"

namespace {

struct virtual_clock_state {
    std::atomic<bool> running{false};
    std::atomic<std::int64_t> now_ns{0};
    std::atomic<std::int64_t> step_ns{0};
};

virtual_clock_state& clock_state() {
    static virtual_clock_state state;
    return state;
}

constexpr std::int64_t ns_per_ms = 1000000;

// PLATFORM_VIRTUAL_CLOCK="<start ms>[,<step ms>]"; a malformed value leaves
// the clock off rather than starting it at a made-up time.
void read_environment() {
    const char* value = std::getenv("PLATFORM_VIRTUAL_CLOCK");
    if (!value || !*value) return;
    const std::string text(value);
    try {
        std::size_t used = 0;
        const long long start = std::stoll(text, &used);
        long long step = 16;
        if (used < text.size()) {
            if (text[used] != ',') return;
            std::size_t step_used = 0;
            step = std::stoll(text.substr(used + 1), &step_used);
            if (used + 1 + step_used != text.size()) return;
        }
        if (start < 0 || step < 0) return;
        platform::win32::start_virtual_clock(start * ns_per_ms, step * ns_per_ms);
    } catch (const std::exception&) {
    }
}

}  // namespace

namespace platform::win32 {

void start_virtual_clock(std::int64_t start_ns, std::int64_t frame_step_ns) {
    auto& s = clock_state();
    s.now_ns.store(start_ns);
    s.step_ns.store(frame_step_ns);
    s.running.store(true);
}

void stop_virtual_clock() { clock_state().running.store(false); }

bool virtual_clock_running() {
    static std::once_flag environment_read;
    std::call_once(environment_read, read_environment);
    return clock_state().running.load();
}

std::int64_t virtual_clock_now_ns() { return clock_state().now_ns.load(); }

void advance_virtual_clock(std::int64_t ns) {
    if (virtual_clock_running()) clock_state().now_ns.fetch_add(ns);
}

void advance_virtual_clock_frame() {
    if (virtual_clock_running()) clock_state().now_ns.fetch_add(clock_state().step_ns.load());
}

}  // namespace platform::win32
