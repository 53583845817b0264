#pragma once
// Turns wall-clock readings into timeline time, once per frame: either the
// real time elapsed since the start or, in fixed-rate mode, exactly one frame
// per step. Counts frames, restarts from the first frame at the end time when
// looping, and feeds every frame's measured duration into its window.
#include "engine/zel/ui/frame_time_window.hpp"
#include "engine/zel/ui/time_value.hpp"

namespace zel::ui {

class frame_clock {
public:
    // loops < 1 allows unlimited restarts.
    frame_clock(bool fixed_rate, float rate, int loops, int first_frame);

    // One step of timeline time for the reading.
    void advance(const time_value& reading);
    // Measures the frame that just ended.
    void record_frame(const time_value& reading);
    // Frames per second over the live window; 0 while it spans less than a
    // millisecond.
    float window_rate() const;

    // Set by the owner when it records the first reading (together with
    // start and last_recorded).
    bool started = false;
    // Restart at `end` (both set by the owner).
    bool looping = false;
    bool unlimited_loops;
    int loops_left;
    time_value start = time_value::none();
    time_value last_reading = time_value::none();
    time_value last_recorded = time_value::none();
    bool fixed_rate;
    float rate;
    int frame;
    int first_frame;
    time_value current;
    time_value delta;
    time_value end = time_value::none();
    // The latest advance restarted the timeline.
    bool restarted = false;
    frame_time_window window;

private:
    time_value first_frame_time() const;
};

}  // namespace zel::ui
