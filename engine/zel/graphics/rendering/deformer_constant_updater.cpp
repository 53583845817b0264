#include "engine/zel/graphics/rendering/deformer_constant_updater.hpp"

#include <algorithm>

#include "engine/zel/graphics/rendering/item.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/math/matrix_helpers.hpp"

namespace zel::graphics::rendering::detail {

namespace {

void write_zero_rows(constant_writer& writer, std::int32_t matrices) {
    static const float zeros[12] = {};
    for (std::int32_t i = 0; i < matrices; ++i) writer.write_bytes(zeros, 48);
}

}  // namespace

std::int32_t deformer_constant_updater::write(constant_writer& writer) {
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(max_deformers, deformers_->size()));
    for (std::int32_t i = 0; i < n; ++i) {
        const deformer& d = *(*deformers_)[static_cast<std::size_t>(i)];
        const math::matrix4 product = math::multiply(d.bone->item()->frame->frame.local_to_world(), d.offset);
        writer.write_bytes(product.elements, 48);
    }
    write_zero_rows(writer, max_deformers - n);
    for (std::int32_t i = 0; i < n; ++i) {
        const deformer& d = *(*deformers_)[static_cast<std::size_t>(i)];
        item_coordinate_frame& frame = *d.bone->item()->frame;
        const math::matrix4& placement =
            frame.previous ? frame.previous->local_to_world() : frame.frame.local_to_world();
        const math::matrix4 product = math::multiply(placement, d.offset);
        writer.write_bytes(product.elements, 48);
    }
    write_zero_rows(writer, max_deformers - n);
    return byte_count;
}

}  // namespace zel::graphics::rendering::detail
