#pragma once
// Shader-constant updaters that write an item frame's matrices: the
// local-to-world matrix, its value before the latest evaluation, and the
// direction matrix (inverse transpose of the rotation part) normals are
// carried with. All are static exactly when the frame is not time dependent
// and always dirty: the frame, not the updater, knows when it changed.
#include <cstdint>

#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"
#include "engine/zel/graphics/shader_constant_updater.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {

class frame_constant_updater_base : public shader_constant_updater {
public:
    frame_constant_updater_base(item_coordinate_frame& frame, symbol name) : frame_(&frame), name_(name) {}
    bool is_static() const override { return !frame_->frame.is_time_dependent(); }
    bool is_dirty() const override { return true; }
    symbol name() const { return name_; }

protected:
    item_coordinate_frame* frame_;
    symbol name_;
};

// 64 bytes: local_to_world, four rows.
class coordinate_frame_constant_updater final : public frame_constant_updater_base {
public:
    using frame_constant_updater_base::frame_constant_updater_base;
    std::int32_t write(constant_writer& writer) override;
};

// 64 bytes: the frame's matrix before its latest evaluation.
class previous_coordinate_frame_constant_updater final : public frame_constant_updater_base {
public:
    using frame_constant_updater_base::frame_constant_updater_base;
    std::int32_t write(constant_writer& writer) override;
};

// 48 bytes: three rows of three floats, each followed by 4 skipped bytes.
// A frame whose rotation part is singular (an item scaled to 0 to hide it)
// has no direction matrix: zeros are written, so its normals collapse with
// it, and the first such frame of the updater is logged.
class direction_coordinate_frame_constant_updater final : public frame_constant_updater_base {
public:
    using frame_constant_updater_base::frame_constant_updater_base;
    std::int32_t write(constant_writer& writer) override;
    bool reported_singular() const { return reported_; }

private:
    bool reported_ = false;
};

// The inverse transpose of the upper-left 3x3 of m, row by row; false when
// that part is singular (out is then left as it was).
bool direction_matrix(const math::matrix4& m, float (&out)[3][3]);

}  // namespace zel::graphics::rendering
