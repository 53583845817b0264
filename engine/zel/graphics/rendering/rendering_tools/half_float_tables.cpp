#include "engine/zel/graphics/rendering/rendering_tools/half_float_tables.hpp"

#include "engine/zel/math/float_conversion.hpp"

namespace zel::graphics::rendering {

// One set of tables for the whole engine: the lights pack with the same.
void fill_half_tables(std::uint16_t* base, std::uint8_t* shift) { math::float_conversion::fill_half_tables(base, shift); }

}  // namespace zel::graphics::rendering
