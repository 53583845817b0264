#pragma once
// The layout of the eight BC7 block modes.
namespace platform::texcomp {

struct bc7_mode_info {
    int subsets;
    int partition_bits;
    int rotation_bits;
    int index_selection_bits;
    int color_bits;
    int alpha_bits;       // 0: alpha is 255
    bool unique_pbits;    // one p-bit per endpoint
    bool shared_pbits;    // one p-bit per subset
    int index_bits;
    int index2_bits;      // second index set of modes 4 and 5
};

inline constexpr bc7_mode_info bc7_modes[8] = {
    {3, 4, 0, 0, 4, 0, true, false, 3, 0},  {2, 6, 0, 0, 6, 0, false, true, 3, 0},
    {3, 6, 0, 0, 5, 0, false, false, 2, 0}, {2, 6, 0, 0, 7, 0, true, false, 2, 0},
    {1, 0, 2, 1, 5, 6, false, false, 2, 3}, {1, 0, 2, 0, 7, 8, false, false, 2, 2},
    {1, 0, 0, 0, 7, 7, true, false, 4, 0},  {2, 6, 0, 0, 5, 5, true, false, 2, 0},
};

// An n-bit endpoint value widened to 8 bits by repeating its top bits.
inline int bc7_expand(int value, int bits) {
    value <<= 8 - bits;
    return value | (value >> bits);
}

}  // namespace platform::texcomp
