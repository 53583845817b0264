#include "platform/wic/packed_image.hpp"

#include "platform/wic/pixel_codec.hpp"

namespace platform::wic {

int natural_channels(REFWICPixelFormatGUID format, bool container_keeps_alpha) {
    const pixel_format_traits* traits = find_pixel_format(format);
    if (!traits) return 0;
    if (traits->channels == 1 && !traits->alpha) return 1;
    return traits->alpha && container_keeps_alpha ? 4 : 3;
}

packed_image pack_image(REFWICPixelFormatGUID format, UINT width, UINT height, UINT stride, const BYTE* pixels,
                        int channels) {
    const GUID& target = channels == 1 ? GUID_WICPixelFormat8bppGray
                         : channels == 3 ? GUID_WICPixelFormat24bppRGB
                                         : GUID_WICPixelFormat32bppRGBA;
    packed_image out;
    out.width = width;
    out.height = height;
    out.channels = channels;
    out.bytes.resize(out.stride() * height);
    std::vector<float> rgba(std::size_t{width} * 4);
    for (UINT y = 0; y < height; ++y) {
        read_pixels(format, pixels + std::uint64_t{stride} * y, 0, width, rgba.data());
        write_pixels(target, rgba.data(), width, out.bytes.data() + out.stride() * y);
    }
    return out;
}

}  // namespace platform::wic
