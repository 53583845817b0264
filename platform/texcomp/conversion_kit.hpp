#pragma once
// Stand-in for the general texture conversion kit: converts a texture
// between the kit's pixel layouts and encodes its block formats. The records
// and format codes are the kit's; the work is ours (our own BC1 to BC7
// encoders, with libsquish's cluster fit for some grey BC1 to BC3 blocks, and
// the ASTC encoder library for ASTC).
#include <cstdint>

namespace platform::texcomp {

// The kit's format codes. Byte orders of the plain layouts, as they lie in
// memory: rgba_8888 R,G,B,A; bgra_8888 B,G,R,A; abgr_8888 a 32-bit word with
// A in the top byte and R in the low byte (so R,G,B,A on this little-endian
// machine); rgb_888 R,G,B; bgr_888 B,G,R; rg_8 R,G; r_8 R. argb_2101010 is a
// 32-bit word with red in bits 0-9, green 10-19, blue 20-29 and alpha 30-31
// (the layout DXGI calls R10G10B10A2). The 16-bit and 32-bit layouts hold
// their channels in R,G,B,A order, little-endian. Missing channels read as
// 0, alpha as 1.
enum class kit_format : std::uint32_t {
    unknown = 0,
    abgr_8888 = 2,
    rgba_8888 = 3,
    bgra_8888 = 4,
    rgb_888 = 5,
    bgr_888 = 6,
    rg_8 = 7,
    r_8 = 8,
    argb_2101010 = 9,
    rgba_16 = 12,
    rg_16 = 14,
    r_16 = 15,
    rgba_16f = 19,
    rg_16f = 21,
    r_16f = 22,
    rgba_32f = 23,
    rgb_32f = 27,
    rg_32f = 29,
    r_32f = 30,
    astc = 31,
    bc1 = 39,
    bc2 = 40,
    bc3 = 41,
    bc4 = 42,
    bc5 = 43,
    bc6h = 44,
    bc6h_sf = 45,
    bc7 = 46,
    etc2_rgb = 57,
    etc2_srgb = 58,
    etc2_rgba = 59,
    etc2_rgba1 = 60,
    etc2_srgba = 61,
    etc2_srgba1 = 62,
};

// The kit's texture descriptor. Rows are tightly packed when `pitch` is 0.
// Block formats are laid out in blocks of block_width × block_height pixels
// (ASTC uses them for its block footprint; the BC formats are always 4 × 4).
struct kit_texture {
    std::uint32_t size = 0;  // kit_texture_size
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;
    kit_format format = kit_format::unknown;
    std::uint8_t block_height = 4;
    std::uint8_t block_width = 4;
    std::uint8_t block_depth = 1;
    std::uint32_t data_size = 0;
    std::uint8_t* data = nullptr;
};
inline constexpr std::uint32_t kit_texture_size = 40;
static_assert(sizeof(kit_texture) == kit_texture_size);

// The kit's compression options. Callers zero-fill it and set `size` to the
// size of the kit's own record, which the kit checks before reading it.
struct compress_options {
    std::uint32_t size = 0;  // compress_options_size
    // Recorded as given. The stand-in spreads the blocks of a call over its
    // workers (block_workers.hpp) whatever the switch says: its output does
    // not depend on the number of threads, and the converter, its one
    // caller, wants its block work on every core.
    std::uint32_t disable_multithreading = 0;
    // 0 (fastest) to 1 (best). Block encoders map it to their own effort:
    // from 0.1 on, BC1 to BC3 polish their endpoints, BC1 also tries three
    // colours and grey blocks libsquish's cluster fit (iterative from 0.5
    // on); the ASTC encoder's effort is quality × 100; our BC4, BC5, BC6H and
    // BC7 encoders search more and refine more from 0.1 on.
    float quality = 0.0f;
    float input_gamma = 0.0f;
};
inline constexpr std::uint32_t compress_options_size = 1100;

enum class kit_status : std::int32_t {
    ok = 0,
    aborted = 1,
    invalid_source_texture = 2,
    invalid_destination_texture = 3,
    unsupported_source_format = 4,
    unsupported_destination_format = 5,
    unable_to_init_codec = 7,
    invalid_options = 10,
    generic_error = 12,
};

// Converts `source` into the layout of `destination`, writing its data. Float
// and 8-bit layouts meet in 32-bit float RGBA; an 8-bit value b becomes
// b / 255 rounded to half precision. A float becomes an n-bit unsigned
// normalised value as the integer part of v × (2^n - 1) + 0.5, limited to
// the range. Block formats are decoded only by the test decoders
// (block_decoding.hpp), not as a conversion source. A failure leaves the
// destination's data unspecified and is reported by the status; a fault
// injected for "convert_texture" is returned as the status.
kit_status convert_texture(const kit_texture& source, kit_texture& destination, const compress_options& options);

// Bytes the kit expects for a texture of that format and size (0 for a
// format it does not know); `pitch` 0 means tightly packed rows.
std::uint64_t kit_data_size(const kit_texture& texture);

const char* kit_status_text(kit_status status);

}  // namespace platform::texcomp
