#pragma once
// What the renderer hands every view once per frame.
namespace zel::graphics::rendering {

struct view_update_parameters {
    // Scene time in seconds.
    float time = 0.0f;
    // Scene time since the previous frame, as the player supplies it.
    float time_step = 0.0f;
    int target_width = 0;
    int target_height = 0;
    // The renderer's frame counter; selects the jitter sample.
    int frame_index = 0;
};

}  // namespace zel::graphics::rendering
