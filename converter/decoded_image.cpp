#include "converter/decoded_image.hpp"

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>

#include <stb_image.h>

namespace assetsmith {

namespace {

// Whether stb_image's Radiance decoder would finish on `data`. Its run-length
// decoder loops for ever on a run of length zero, and reads zeros past the
// end of the data, so a truncated file loops too. This walks the scanlines
// the way the decoder does, only far enough to find those two cases; every
// other fault is left to the decoder, which reports it.
bool radiance_decoding_ends(const std::vector<std::uint8_t>& data, int width, int height) {
    // The decoder takes scanlines run-length encoded only for these widths.
    if (width < 8 || width >= 32768) return true;
    // The pixels follow the identifier, the header lines up to an empty one
    // and the size line, each read as the decoder reads a line: to its end,
    // and empty when its first byte is a line break or a zero byte, or the
    // last byte of the data.
    std::size_t at = 0;
    const auto line_is_empty = [&] {
        if (at >= data.size()) return true;
        const std::uint8_t first = data[at++];
        if (at >= data.size() || first == '\n') return true;
        while (at < data.size() && data[at++] != '\n') {
        }
        return first == 0;
    };
    line_is_empty();  // "#?RADIANCE"
    while (!line_is_empty()) {
    }
    line_is_empty();  // "-Y <height> +X <width>"

    for (int row = 0; row < height; ++row) {
        // Past the end the decoder reads zeros: not run-length encoded.
        if (at > data.size() || data.size() - at < 4) return true;
        const bool encoded = data[at] == 2 && data[at + 1] == 2 && !(data[at + 2] & 0x80);
        if (!encoded) return true;  // the rest is read as plain pixels
        if ((data[at + 2] << 8 | data[at + 3]) != width) return true;  // refused by the decoder
        at += 4;
        for (int channel = 0; channel < 4; ++channel) {
            for (int x = 0; x < width;) {
                if (at >= data.size()) return false;  // a count read past the end is zero
                int count = data[at++];
                if (count > 128) {
                    count -= 128;
                    ++at;  // the repeated value
                } else {
                    if (count == 0) return false;
                    at += static_cast<std::size_t>(count);
                }
                if (count > width - x) return true;  // refused by the decoder
                x += count;
            }
        }
    }
    return true;
}

bool is_pnm(const std::vector<std::uint8_t>& data) {
    return data.size() >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6');
}

}  // namespace

bool is_radiance(const std::vector<std::uint8_t>& data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    return text.starts_with("#?RADIANCE\n") || text.starts_with("#?RGBE\n");
}

decoded_image decode_image(const std::vector<std::uint8_t>& data, const std::string& name,
                           std::uint32_t largest_side) {
    const auto failed = [&] { return std::runtime_error("Failed to load image " + name); };
    if (data.size() > static_cast<std::size_t>(INT_MAX)) throw failed();
    const auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
    const int length = static_cast<int>(data.size());

    decoded_image image;
    int width = 0;
    int height = 0;
    int channels = 0;
    // The header alone: a forged size must not make the decoder allocate
    // gigabytes before the image is refused.
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) throw failed();
    if (width <= 0 || height <= 0) throw failed();
    if (static_cast<std::uint32_t>(width) > largest_side || static_cast<std::uint32_t>(height) > largest_side)
        throw std::runtime_error("Image " + name + " is " + std::to_string(width) + "x" + std::to_string(height) +
                                 " pixels; a side may be at most " + std::to_string(largest_side) + " pixels");

    // The library reads the samples of 16-bit PNM files in the wrong byte
    // order and, widening them to four channels, reads past its own buffer.
    if (is_pnm(data) && stbi_is_16_bit_from_memory(bytes, length))
        throw std::runtime_error("Image " + name + " is a PNM file with 16-bit samples, which cannot be read; save it "
                                 "with 8-bit samples");
    image.hdr = is_radiance(data);
    if (image.hdr && !radiance_decoding_ends(data, width, height)) throw failed();
    if (image.hdr) {
        const std::unique_ptr<float, void (*)(void*)> pixels(
            stbi_loadf_from_memory(bytes, length, &width, &height, &channels, 4), stbi_image_free);
        if (!pixels) throw failed();
        image.floats.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    } else {
        const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
            stbi_load_from_memory(bytes, length, &width, &height, &channels, 4), stbi_image_free);
        if (!pixels) throw failed();
        image.bytes.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    }
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.file_channels = channels;
    return image;
}

decoded_image load_image(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("Failed to load image " + path.string());
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) throw std::runtime_error("Failed to load image " + path.string());
    return decode_image(data, path.string());
}

}  // namespace assetsmith
