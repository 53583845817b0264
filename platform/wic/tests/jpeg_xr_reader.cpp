#include "platform/wic/tests/jpeg_xr_reader.hpp"

#include <cstring>

#include <JXRGlue.h>

namespace platform::wic::testing {

jpeg_xr_image read_jpeg_xr(const std::string& path) {
    PKImageDecode* decoder = nullptr;
    if (PKCodecFactory_CreateDecoderFromFile(path.c_str(), &decoder) != WMP_errSuccess || !decoder)
        return {0, 0, 0, {}, "not a JPEG XR file"};
    jpeg_xr_image out;
    I32 width = 0, height = 0;
    PKPixelFormatGUID format{};
    decoder->GetSize(decoder, &width, &height);
    decoder->GetPixelFormat(decoder, &format);
    const auto is = [&](const PKPixelFormatGUID& id) { return std::memcmp(&format, &id, sizeof format) == 0; };
    out.channels = is(GUID_PKPixelFormat8bppGray) ? 1 : is(GUID_PKPixelFormat24bppRGB) ? 3
                   : is(GUID_PKPixelFormat32bppRGBA)                                   ? 4
                                                                                       : 0;
    if (out.channels == 0 || width <= 0 || height <= 0) {
        decoder->Release(&decoder);
        return {0, 0, 0, {}, "unexpected pixel format"};
    }
    // The alpha plane is only decoded when asked for.
    if (decoder->WMP.bHasAlpha) decoder->WMP.wmiSCP.uAlphaMode = 2;
    out.width = static_cast<std::uint32_t>(width);
    out.height = static_cast<std::uint32_t>(height);
    const auto stride = out.width * static_cast<std::uint32_t>(out.channels);
    out.pixels.resize(std::size_t{stride} * out.height);
    const PKRect all{0, 0, width, height};
    if (decoder->Copy(decoder, &all, out.pixels.data(), stride) != WMP_errSuccess) out = {0, 0, 0, {}, "undecodable"};
    decoder->Release(&decoder);
    return out;
}

}  // namespace platform::wic::testing
