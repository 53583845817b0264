#pragma once
// The conversion kit's plain (not block-compressed) pixel layouts: reading
// them as 32-bit float RGBA and writing them from it.
#include <cstdint>
#include <vector>

#include "platform/texcomp/conversion_kit.hpp"

namespace platform::texcomp {

// Bytes of one pixel of a plain layout; 0 for block formats and unknown codes.
std::uint32_t plain_pixel_size(kit_format format);

// Every pixel of a plain-layout texture as four floats, row by row. 8-bit
// values b read as b / 255 rounded to half precision, 16-bit unsigned values
// as v / 65535, 10- and 2-bit fields as v / 1023 and v / 3. Missing channels
// read as 0, alpha as 1.
std::vector<float> read_plain(const kit_texture& texture);

// Writes four floats per pixel into a plain-layout texture. Normalised
// fields take the integer part of v × max + 0.5, limited to 0 to max.
void write_plain(const float* rgba, const kit_texture& texture);

// The same rule for one 8-bit value.
std::uint8_t unorm8_from_float(float value);

}  // namespace platform::texcomp
