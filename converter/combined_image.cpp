#include "converter/combined_image.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "converter/decoded_image.hpp"

namespace assetsmith {
namespace {

void check_channel_room(std::int32_t offset, std::int32_t count) {
    if (offset + count > 4)
        throw std::runtime_error(
            "Overall channel count for combine exceeds 4 (rgba). Make sure that the input images have only as many "
            "channels as needed");
}

std::uint8_t constant_byte(float value) {
    // Truncated like an integer conversion, but never outside a byte.
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

combined_image combine_sources(const std::vector<combine_source>& sources,
                               const std::vector<std::int32_t>& channel_counts) {
    combined_image result;
    std::int32_t offset = 0;
    for (std::size_t k = 0; k < sources.size(); ++k) {
        const combine_source& source = sources[k];
        std::optional<decoded_image> image;
        if (!source.constant) image = load_image(source.path);
        const std::int32_t file_channels = image ? image->file_channels : 1;
        const std::int32_t count =
            k < channel_counts.size() ? std::min(channel_counts[k], file_channels) : file_channels;

        if (k == 0) {
            if (!image)
                throw std::runtime_error("Constant value is currently not supported for the first source in source_files");
            result.width = image->width;
            result.height = image->height;
            result.hdr = image->hdr;
            result.bytes = std::move(image->bytes);
            result.floats = std::move(image->floats);
        } else if (image) {
            if (image->hdr != result.hdr) throw std::runtime_error("Combining HDR and non-HDR images not supported");
            if (image->width != result.width || image->height != result.height)
                throw std::runtime_error("Combining textures of different sizes not supported at the moment");
            check_channel_room(offset, count);
            const std::size_t pixel_count = static_cast<std::size_t>(result.width) * result.height;
            for (std::size_t p = 0; p < pixel_count; ++p) {
                for (std::int32_t c = 0; c < count; ++c) {
                    if (result.hdr)
                        result.floats[p * 4 + static_cast<std::size_t>(offset + c)] = image->floats[p * 4 + static_cast<std::size_t>(c)];
                    else
                        result.bytes[p * 4 + static_cast<std::size_t>(offset + c)] = image->bytes[p * 4 + static_cast<std::size_t>(c)];
                }
            }
        } else {
            check_channel_room(offset, count);
            const std::size_t pixel_count = static_cast<std::size_t>(result.width) * result.height;
            const std::uint8_t byte = constant_byte(*source.constant);
            for (std::size_t p = 0; p < pixel_count; ++p) {
                for (std::int32_t c = 0; c < count; ++c) {
                    if (result.hdr)
                        result.floats[p * 4 + static_cast<std::size_t>(offset + c)] = *source.constant;
                    else
                        result.bytes[p * 4 + static_cast<std::size_t>(offset + c)] = byte;
                }
            }
        }
        offset += count;
    }
    result.channel_count = offset;
    return result;
}

}  // namespace assetsmith
