#pragma once
// The block of 29 shader constants that describes one view (matrices, clip
// planes, target size, projection-derived scale/bias pairs), laid out as
// "shaders/library/view_constants.shader" declares it. The view owns the
// block and forwards its constant writes and binds here.
#include <array>
#include <memory>

#include "engine/zel/graphics/rendering/transformation.hpp"
#include "engine/zel/graphics/rendering/view_constant_updater.hpp"
#include "engine/zel/graphics/shader_constant_table.hpp"
#include "engine/zel/graphics/shader_constants_binding.hpp"
#include "engine/zel/observable.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {
class device;
class constant_buffer;
}  // namespace zel::graphics

namespace zel::graphics::rendering::detail {

class view_constants {
public:
    static constexpr int constant_count = 29;

    // `keep_alive` is held only so that it lives as long as the block (the
    // camera hands over its projection). Throws what the reflection builder
    // or the symbol table throws.
    view_constants(symbol_table& symbols, device& dev, const view& v, std::shared_ptr<void> keep_alive);
    ~view_constants();
    view_constants(const view_constants&) = delete;
    view_constants& operator=(const view_constants&) = delete;

    // Takes a fresh section of the buffer and writes every constant into it.
    // A constant that cannot be computed throws; the constants after it in
    // layout order are then not written.
    void write(constant_buffer& buffer);

    const shader_constant_table& constants() const { return m_constants; }
    const shader_constants_binding& binding() const { return *m_binding; }

private:
    const view* m_view;
    std::shared_ptr<void> m_keep_alive;
    // The observations are declared after the updaters, so they end first
    // and detach each updater from the frame while it still lives.
    std::array<std::unique_ptr<view_constant_updater>, constant_count> m_updaters;
    std::array<observation<coordinate_frame_changed>, 3> m_observations;
    shader_constant_table m_constants;
    std::unique_ptr<shader_constants_binding> m_binding;
};

}  // namespace zel::graphics::rendering::detail
