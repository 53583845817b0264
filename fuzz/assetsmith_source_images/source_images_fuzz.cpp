// Decodes arbitrary bytes as a source image the way an image definition does
// (header checked first, then decoded to four channels) and takes a small
// result through the texture steps every output takes: float conversion,
// swizzle, linearize, cube extraction where the shape allows, mip chain and
// conversion back to 8 bits. Every failure must be an exception, never a
// crash or an unbounded allocation.
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "converter/decoded_image.hpp"
#include "converter/texture.hpp"

namespace {

// Tighter than the converter's own limit, so that a header within it cannot
// take the run past the fuzzer's memory limit.
constexpr std::uint32_t largest_side = 4096;
// Only images this small go on through the texture steps, to keep runs fast.
constexpr std::uint64_t largest_processed_area = 128 * 128;

void process(const assetsmith::decoded_image& image) {
    using namespace assetsmith;
    std::shared_ptr<texture> working;
    if (image.hdr) {
        working = std::make_shared<texture>(image.width, image.height, r32g32b32a32_sfloat, 0, image.file_channels,
                                            reinterpret_cast<const std::uint8_t*>(image.floats.data()));
    } else {
        const texture bytes(image.width, image.height, r8g8b8a8_unorm, 1, image.file_channels, image.bytes.data());
        working = convert_texture(bytes, 0, r32g32b32a32_sfloat, 0);
    }
    working->apply_swizzle({2, 1, 0, 3});
    working->linearize();
    if (image.width * 3 == image.height * 4) working = extract_cube(*working);
    working->generate_mips();
    (void)convert_texture(*working, 0, r8g8b8a8_unorm, working->level_count > 1 ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    try {
        const assetsmith::decoded_image image = assetsmith::decode_image(bytes, "fuzz", largest_side);
        if (std::uint64_t{image.width} * image.height <= largest_processed_area) process(image);
    } catch (const std::exception& e) {
        (void)e.what();
    }
    return 0;
}
