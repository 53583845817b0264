#include "platform/texcomp/bc7_kit.hpp"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/texcomp/bc7_encoder.hpp"
#include "platform/texcomp/block_workers.hpp"
#include "platform/texcomp/call_recording.hpp"

namespace platform::texcomp {
namespace {

bc7_enc_settings make_profile(bool modes_0_2, bool modes_1_3_7, bool modes_4_5, std::initializer_list<int> refine,
                              bool skip_mode2, int skip1, int skip3, int skip7, int channel0, int refine_channel,
                              int channels) {
    bc7_enc_settings settings;
    settings.mode_selection[0] = modes_0_2;
    settings.mode_selection[1] = modes_1_3_7;
    settings.mode_selection[2] = modes_4_5;
    settings.mode_selection[3] = true;
    int mode = 0;
    for (int iterations : refine) settings.refine_iterations[mode++] = iterations;
    settings.skip_mode2 = skip_mode2;
    settings.fast_skip_threshold_mode1 = skip1;
    settings.fast_skip_threshold_mode3 = skip3;
    settings.fast_skip_threshold_mode7 = skip7;
    settings.mode45_channel0 = channel0;
    settings.refine_iterations_channel = refine_channel;
    settings.channels = channels;
    return settings;
}

}  // namespace

bc7_enc_settings bc7_profile_ultra_fast() {
    return make_profile(false, false, false, {2, 2, 2, 1, 2, 2, 1, 0}, true, 3, 1, 0, 0, 0, 3);
}

bc7_enc_settings bc7_profile_alpha_ultra_fast() {
    return make_profile(false, false, true, {2, 1, 2, 1, 1, 1, 2, 2}, true, 0, 0, 4, 3, 1, 4);
}

bc7_enc_settings bc7_profile_slow() {
    return make_profile(true, true, true, {4, 4, 4, 4, 4, 4, 4, 0}, false, 64, 64, 0, 0, 4, 3);
}

bc7_enc_settings bc7_profile_alpha_slow() {
    return make_profile(true, true, true, {4, 4, 4, 4, 4, 4, 4, 4}, false, 64, 64, 64, 0, 4, 4);
}

void compress_blocks_bc7(const rgba_surface& surface, std::uint8_t* blocks, const bc7_enc_settings& settings) {
    recorded_call call;
    call.call = "compress_blocks_bc7";
    call.surface = surface;
    call.bc7_settings = settings;
    record_call(std::move(call));

    const int blocks_across = surface.width / 4;
    const int blocks_down = surface.height / 4;
    for_each_range(static_cast<std::size_t>(std::max(blocks_down, 0)), [&](std::size_t first, std::size_t last) {
        std::uint8_t pixels[64];
        for (auto by = static_cast<int>(first); by < static_cast<int>(last); ++by) {
            for (int bx = 0; bx < blocks_across; ++bx) {
                for (int row = 0; row < 4; ++row)
                    std::memcpy(pixels + row * 16, surface.ptr + (by * 4 + row) * surface.stride + bx * 16, 16);
                encode_bc7_block(pixels, blocks + (by * blocks_across + bx) * 16, settings);
            }
        }
    });
}

}  // namespace platform::texcomp
