#include "engine_d3d11/content/player_times.hpp"

#include <cmath>
#include <cstdio>

#include "engine/zel/logging/log.hpp"

namespace content {

player_times::player_times(bool fixed, float rate)
    : fixed_rate(fixed), frame_rate(rate == 0.0f ? 30.0f : rate), history(std::make_unique<frame_time_history>()) {}

void player_times::start(std::int64_t global_ms) {
    if (started) return;
    started = true;
    start_time = global_ms - elapsed;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.9g", static_cast<double>(static_cast<float>(global_ms) * 0.001f));
    zel::logging::log(std::string("player_times: run started at global time: ") + seconds);
}

void player_times::tick(std::int64_t global_ms) {
    current_time = global_ms;
    if (!fixed_rate) {
        const std::int64_t t = global_ms - start_time;
        step = t - elapsed;
        elapsed = t;
        frame = static_cast<std::int32_t>(std::floor(static_cast<float>(t) * 0.001f * frame_rate + 0.5f));
    } else {
        const float d = 1.0f / frame_rate;
        step = static_cast<std::int64_t>(d * 1000.0f);
        elapsed = static_cast<std::int64_t>(static_cast<float>(frame) * d * 1000.0f);
        current_time = elapsed + start_time;
        ++frame;
    }
    history->add(step);
    if (looping && elapsed > loop_length) {
        start_time = current_time;
        elapsed = 0;
        frame = 0;
        history->clear();
        --loops_remaining;
        looped = true;
    } else {
        looped = false;
    }
}

}  // namespace content
