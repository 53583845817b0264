#pragma once
// The two fixed tables indexed by format: whether a format holds sRGB-encoded
// colour or floating-point values, and what it is called outside the
// converter: the DXGI format written into a DDS header's DX10 part and the
// format code of the block-compression kit's texture descriptors (0 where the
// converter names none).
#include <cstdint>

#include "converter/format_names.hpp"

namespace assetsmith {

struct format_properties {
    format_index format = 0;
    std::uint8_t srgb = 0;
    std::uint8_t is_float = 0;
};

struct format_mapping {
    format_index format = 0;
    std::uint32_t dxgi_format = 0;
    std::uint32_t kit_format = 0;
};

// The rows of a format index below format_count; std::out_of_range beyond.
const format_properties& properties_of(format_index format);
const format_mapping& mapping_of(format_index format);

inline bool is_srgb(format_index format) { return properties_of(format).srgb != 0; }
inline bool is_float(format_index format) { return properties_of(format).is_float != 0; }
inline std::uint32_t dxgi_format_of(format_index format) { return mapping_of(format).dxgi_format; }
inline std::uint32_t kit_format_of(format_index format) { return mapping_of(format).kit_format; }

}  // namespace assetsmith
