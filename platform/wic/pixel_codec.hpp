#pragma once
// How the stand-in reads and writes the pixel formats it knows: every
// format converts through rows of linear RGBA floats (0 to 1 for the
// normalised formats), so any known format converts to any other.
#include <cstddef>

#include "platform/wic/wic.hpp"

namespace platform::wic {

struct pixel_format_traits {
    GUID id;
    UINT bits;
    UINT channels;
    bool readable;  // converters and scalers accept it as a source
    bool writable;  // converters and scalers produce it
    bool alpha;
};

// Null for a format the stand-in does not know.
const pixel_format_traits* find_pixel_format(const GUID& format);

// Bytes of `width` pixels of a format, 0 for an unknown format; computed
// in 64 bits so that no image size wraps.
std::uint64_t row_bytes(const GUID& format, std::uint64_t width);

// `count` pixels from `row` (starting at pixel `first`) to RGBA floats.
// Premultiplied formats are divided by their alpha; gray sets red, green
// and blue; formats without alpha read alpha 1.
void read_pixels(const GUID& format, const BYTE* row, UINT first, UINT count, float* rgba);
// `count` RGBA floats to pixels of a writable format, rounded to the
// nearest value the format holds (normalised values clamped to 0..1).
void write_pixels(const GUID& format, const float* rgba, UINT count, BYTE* row);

}  // namespace platform::wic
