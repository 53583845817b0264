#include "engine_d3d11/d3d11/image.hpp"

namespace zel::inline d3d11 {

image::image(std::uint64_t w, std::uint64_t h, std::uint64_t d, std::uint64_t bytes)
    : owns_data(true),
      pixels(new unsigned char[w * h * d * bytes]),
      width(w),
      height(h),
      depth(d),
      bytes_per_element(bytes),
      row_pitch(w * bytes),
      slice_pitch(w * h * bytes) {}

void image::release() {
    if (owns_data) delete[] pixels;
    pixels = nullptr;
    owns_data = false;
}

}  // namespace zel::d3d11
