#pragma once
// How the loading screen looks, as the workload configuration gives it:
// the three images, the background colour, the number of progress steps
// the load is expected to take, and the fades in and out.
#include <cstdint>
#include <string>

namespace zel::ui {

// A fade: its colour (0xRRGGBB), how long the background fades, and how
// long the badge fades after its delay (seconds).
struct loading_screen_fade {
    std::uint32_t color = 0;
    float duration = 0.0f;
    float badge_duration = 0.0f;
    float badge_delay = 0.0f;
};

struct loading_screen_config {
    std::string image_path;
    std::string badge_path;
    std::string loading_bar_path;
    std::uint32_t background_color = 0;
    std::int32_t progress_bar_tick_count = 0;
    loading_screen_fade fade_in;
    loading_screen_fade fade_out;
};

}  // namespace zel::ui
