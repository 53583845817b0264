#pragma once
// One constant of a view's constant block. The updater keeps no copy of the
// value: every write reads the view's current state and computes it anew.
#include <cstdint>

#include "engine/zel/graphics/rendering/transformation.hpp"
#include "engine/zel/graphics/shader_constant_updater.hpp"
#include "engine/zel/observable.hpp"

namespace zel::graphics::rendering {
class view;
}

namespace zel::graphics::rendering::detail {

class view_constant_updater : public shader_constant_updater, public observer<coordinate_frame_changed> {
public:
    explicit view_constant_updater(const rendering::view& v) : m_view(&v) {}

    bool is_static() const override { return false; }
    bool is_dirty() const override { return m_dirty; }
    std::int32_t write(constant_writer& writer) override {
        const std::int32_t written = write_from_view(*m_view, writer);
        m_dirty = false;
        return written;
    }
    // Computes the constant from `v`, appends its bytes and returns the count.
    virtual std::int32_t write_from_view(const rendering::view& v, constant_writer& writer) = 0;

    // A moved placing frame changes the value; the flag only records that.
    void notify(const coordinate_frame_changed&) override { m_dirty = true; }

private:
    const rendering::view* m_view;
    bool m_dirty = true;
};

}  // namespace zel::graphics::rendering::detail
