#include "engine/zel/graphics/rendering/coordinate_frame_constant_updater.hpp"

#include <cmath>

#include "engine/zel/logging/log.hpp"
#include "engine/zel/logging/log_record.hpp"

namespace zel::graphics::rendering {

namespace {

std::int32_t write_matrix(constant_writer& writer, const math::matrix4& m) {
    writer.write_bytes(m.elements, 64);
    return 64;
}

}  // namespace

std::int32_t coordinate_frame_constant_updater::write(constant_writer& writer) {
    return write_matrix(writer, frame_->frame.local_to_world());
}

std::int32_t previous_coordinate_frame_constant_updater::write(constant_writer& writer) {
    return write_matrix(writer, frame_->frame.previous_matrix());
}

bool direction_matrix(const math::matrix4& m, float (&out)[3][3]) {
    // Cofactors c[i][j] of the 3x3 part; the inverse is the transposed
    // cofactor matrix over the determinant, so the inverse transpose is the
    // cofactor matrix itself over the determinant.
    float c[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int r0 = (i + 1) % 3, r1 = (i + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
            c[i][j] = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
        }
    const float determinant = m[0][0] * c[0][0] + m[0][1] * c[0][1] + m[0][2] * c[0][2];
    if (determinant == 0.0f || !std::isfinite(determinant)) return false;
    float result[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            result[i][j] = c[i][j] / determinant;
            if (!std::isfinite(result[i][j])) return false;
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = result[i][j];
    return true;
}

std::int32_t direction_coordinate_frame_constant_updater::write(constant_writer& writer) {
    float rows[3][3] = {};
    if (!direction_matrix(frame_->frame.local_to_world(), rows) && !reported_) {
        reported_ = true;
        logging::log_at(logging::warning, "The rotation of \"" + frame_->frame.name() +
                                              "\" is not invertible (scaled to 0?): its normals are written as zero");
    }
    for (const auto& row : rows) {
        writer.write_bytes(row, 12);
        writer.skip(4);
    }
    return 48;
}

}  // namespace zel::graphics::rendering
