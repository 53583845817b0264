#pragma once
// The timeline clock of a run: real time (the global clock in milliseconds)
// or one frame per tick at a fixed rate, optionally looping a number of
// times, with every frame's duration recorded. The scene player reads most
// fields and sets some directly (loop, preset frame and elapsed time, start
// time while paused), so they are public.
#include <cstdint>
#include <limits>
#include <memory>

#include "engine_d3d11/content/frame_time_history.hpp"

namespace content {

class player_times {
public:
    // A frame rate of 0 means 30.
    player_times(bool fixed_rate, float frame_rate);

    // Only the first call counts: elapsed 0 is then `global - elapsed`.
    void start(std::int64_t global_ms);
    // One call per frame.
    void tick(std::int64_t global_ms);

    static constexpr std::int64_t unset = std::numeric_limits<std::int64_t>::min();

    bool started = false;
    bool looping = false;
    std::int64_t start_time = unset;
    std::int64_t current_time = unset;
    bool fixed_rate;
    float frame_rate;
    std::int32_t frame = 0;
    std::int64_t elapsed = 0;
    std::int64_t step = 0;
    std::int64_t loop_length = unset;
    bool looped = false;
    std::int32_t loops_remaining = -1;
    std::unique_ptr<frame_time_history> history;
};

}  // namespace content
