#include "platform/texcomp/conversion_kit.hpp"

#include <vector>

#include "platform/machine/faults.hpp"
#include "platform/texcomp/block_encoding.hpp"
#include "platform/texcomp/call_recording.hpp"
#include "platform/texcomp/pixel_layout.hpp"

namespace platform::texcomp {
namespace {

bool well_formed(const kit_texture& texture) {
    if (texture.size != kit_texture_size || texture.width == 0 || texture.height == 0 || texture.data == nullptr)
        return false;
    const std::uint64_t needed = kit_data_size(texture);
    return needed != 0 && texture.data_size >= needed;
}

}  // namespace

std::uint64_t kit_data_size(const kit_texture& texture) {
    if (const std::uint32_t pixel = plain_pixel_size(texture.format)) {
        const std::uint64_t pitch = texture.pitch ? texture.pitch : std::uint64_t{texture.width} * pixel;
        return pitch * texture.height;
    }
    const std::uint32_t bytes = block_size(texture.format);
    if (bytes == 0 || texture.block_width == 0 || texture.block_height == 0) return 0;
    const std::uint64_t across = (texture.width + texture.block_width - 1u) / texture.block_width;
    const std::uint64_t down = (texture.height + texture.block_height - 1u) / texture.block_height;
    return across * down * bytes;
}

kit_status convert_texture(const kit_texture& source, kit_texture& destination, const compress_options& options) {
    recorded_call call;
    call.call = "convert_texture";
    call.source = source;
    call.destination = destination;
    call.options = options;
    record_call(std::move(call));
    if (const auto fault = platform::take_fault("convert_texture")) return static_cast<kit_status>(*fault);

    if (options.size != compress_options_size) return kit_status::invalid_options;
    if (!well_formed(source)) return kit_status::invalid_source_texture;
    if (!well_formed(destination) || destination.width != source.width || destination.height != source.height)
        return kit_status::invalid_destination_texture;
    if (plain_pixel_size(source.format) == 0) return kit_status::unsupported_source_format;
    if (destination.format == kit_format::bc1 || destination.format == kit_format::bc2 ||
        destination.format == kit_format::bc3 || destination.format == kit_format::bc4 ||
        destination.format == kit_format::bc5 || destination.format == kit_format::bc6h ||
        destination.format == kit_format::bc6h_sf || destination.format == kit_format::bc7) {
        if (destination.block_width != 4 || destination.block_height != 4)
            return kit_status::invalid_destination_texture;
    }

    // 8-bit RGBA goes to the 8-bit encoders as it is: reading it as floats
    // and back would give the same bytes, only slower.
    if (source.format == kit_format::rgba_8888 && (source.pitch == 0 || source.pitch == source.width * 4) &&
        is_block_format(destination.format) && !needs_floats(destination.format))
        return encode_blocks(static_cast<const std::uint8_t*>(source.data), destination, options.quality);
    const std::vector<float> pixels = read_plain(source);
    if (plain_pixel_size(destination.format) != 0) {
        write_plain(pixels.data(), destination);
        return kit_status::ok;
    }
    return encode_blocks(pixels.data(), destination, options.quality);
}

const char* kit_status_text(kit_status status) {
    switch (status) {
    case kit_status::ok: return "no error";
    case kit_status::aborted: return "aborted";
    case kit_status::invalid_source_texture: return "invalid source texture";
    case kit_status::invalid_destination_texture: return "invalid destination texture";
    case kit_status::unsupported_source_format: return "unsupported source format";
    case kit_status::unsupported_destination_format: return "unsupported destination format";
    case kit_status::unable_to_init_codec: return "unable to initialise the codec";
    case kit_status::invalid_options: return "invalid options";
    case kit_status::generic_error: return "generic error";
    }
    return "unknown error";
}

}  // namespace platform::texcomp
