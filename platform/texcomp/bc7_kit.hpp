#pragma once
// Stand-in for the BC7 block compression kit: a surface description, the
// kit's settings record with its four published profiles, and the block
// compressor. The encoder behind it is ours (bc7_encoder.hpp).
#include <cstdint>

namespace platform::texcomp {

// 8-bit RGBA pixels, `stride` bytes from one row to the next.
struct rgba_surface {
    std::uint8_t* ptr = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
};

// The kit's BC7 settings, in the kit's field order.
struct bc7_enc_settings {
    // Mode groups tried: modes 0 and 2; modes 1, 3 and 7; modes 4 and 5;
    // mode 6.
    bool mode_selection[4] = {};
    // Endpoint refinement iterations per mode (mode 7 unused for 3 channels).
    std::int32_t refine_iterations[8] = {};
    bool skip_mode2 = false;
    std::int32_t fast_skip_threshold_mode1 = 0;
    std::int32_t fast_skip_threshold_mode3 = 0;
    std::int32_t fast_skip_threshold_mode7 = 0;
    // Which channel modes 4 and 5 start their rotation search from.
    std::int32_t mode45_channel0 = 0;
    std::int32_t refine_iterations_channel = 0;
    // 3: alpha is ignored (encoded as 255); 4: alpha is encoded.
    std::int32_t channels = 4;
};

// The kit's published profiles.
bc7_enc_settings bc7_profile_ultra_fast();
bc7_enc_settings bc7_profile_alpha_ultra_fast();
bc7_enc_settings bc7_profile_slow();
bc7_enc_settings bc7_profile_alpha_slow();

// Encodes the whole 4 × 4 blocks of `surface` (width / 4 × height / 4
// blocks; the kit does not encode partial blocks, so callers pad) into
// `blocks`, 16 bytes per block, row of blocks after row of blocks. The rows
// are spread over the block workers (block_workers.hpp); the output does not
// depend on their number.
void compress_blocks_bc7(const rgba_surface& surface, std::uint8_t* blocks, const bc7_enc_settings& settings);

}  // namespace platform::texcomp
