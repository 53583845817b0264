// Icon files of one PNG entry: the 6-byte directory header, one 16-byte
// entry and the PNG bytes, all little-endian.
#include "platform/wic/container_encoders.hpp"

namespace platform::wic {
namespace {

void put16(std::vector<BYTE>& out, std::uint32_t value) {
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
}

void put32(std::vector<BYTE>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

HRESULT encode_ico(const packed_image& image, bool srgb, std::vector<BYTE>& file) {
    if (image.width > max_icon_size || image.height > max_icon_size || image.channels != 4)
        return WINCODEC_ERR_COMPONENTNOTFOUND;
    std::vector<BYTE> png;
    if (HRESULT hr = encode_png(image, srgb, png); hr != S_OK) return hr;
    constexpr std::uint32_t header_size = 6;
    constexpr std::uint32_t entry_size = 16;
    file.clear();
    put16(file, 0);  // reserved
    put16(file, 1);  // icon, not cursor
    put16(file, 1);  // one image
    // A side of 256 is stored as 0, the only value a byte has left for it.
    file.push_back(static_cast<BYTE>(image.width & 0xFF));
    file.push_back(static_cast<BYTE>(image.height & 0xFF));
    file.push_back(0);  // no palette
    file.push_back(0);  // reserved
    put16(file, 1);     // colour planes
    put16(file, 32);    // bits per pixel
    put32(file, static_cast<std::uint32_t>(png.size()));
    put32(file, header_size + entry_size);
    file.insert(file.end(), png.begin(), png.end());
    return S_OK;
}

}  // namespace platform::wic
