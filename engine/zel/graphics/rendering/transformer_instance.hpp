#pragma once
// The per-geometry half of a transformer: knows which coordinate frames feed
// the transformer's shader constants, writes them (every frame, or once for
// a static placement) and binds them for drawing at binding index 0.
#include <cstddef>
#include <cstdint>

#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/constant_buffer.hpp"
#include "engine/zel/graphics/shader_constant_table.hpp"

namespace zel::graphics::rendering {

class item_coordinate_frame;
class transformer;

class transformer_instance {
public:
    virtual ~transformer_instance() = default;

    virtual const rendering::transformer& transformer() const = 0;
    virtual std::size_t frame_count() const = 0;
    virtual item_coordinate_frame* frame(std::size_t index) const = 0;
    // Sorted by constant symbol, for the constant buffer's reflected write.
    virtual const shader_constant_table& constant_updaters() const = 0;
    virtual bool supports_instancing() const = 0;
    // Takes this frame's section from the buffer and writes every constant.
    virtual void update_constants(constant_buffer& buffer) = 0;
    // Writes the constants that never change; nothing for the others.
    virtual void initialize_constants(constant_buffer& buffer) = 0;
    // Binds the current section for graphics at binding index 0.
    virtual void bind(command_list& list) = 0;
    // The constants never change after initialize_constants.
    virtual bool is_static() const = 0;
    // Stores the current section's addresses into the slot a draw record
    // binds at index 0.
    virtual void publish_constant_section(gpu_address_set& record_constants) const = 0;
};

}  // namespace zel::graphics::rendering
