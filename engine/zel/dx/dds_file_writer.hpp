#pragma once
// Writes DirectDraw Surface files: a 2-D texture, texture array or mip
// chain in any DXGI format, always with the DX10 extension header so that
// every format has a home. Rows are stored tightly, as the DDS decoder
// reads them.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/dxgi/dxgi.hpp"
#include "platform/win32/win32.hpp"

namespace zel::graphics::dx {

// One subresource's pixels: `rows` rows of `row_pitch` bytes.
struct texture_image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t row_pitch = 0;
    std::uint64_t rows = 0;
    const std::uint8_t* pixels = nullptr;
};

// What the file describes; images come item by item, each item's mip
// levels from the largest.
struct texture_metadata {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t array_size = 1;
    std::uint32_t mip_levels = 1;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
};

// The bytes of a DDS file of these images.
std::vector<std::uint8_t> dds_file_bytes(const texture_metadata& metadata, const std::vector<texture_image>& images);

// The platform's "cannot write to the device" as an HRESULT.
inline constexpr HRESULT dds_write_fault = static_cast<HRESULT>(0x8007001D);

// S_OK, or E_INVALIDARG for images that do not match the description, the
// platform's "path not found" when the file cannot be made, or
// dds_write_fault when it cannot be written whole (the short file is then
// removed).
HRESULT write_dds_file(const texture_metadata& metadata, const std::vector<texture_image>& images,
                       const std::filesystem::path& path);

}  // namespace zel::graphics::dx
