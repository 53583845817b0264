#pragma once
// A source of one shader constant's value. Constant sections are filled by
// name: the reflected write finds each constant's updater in the constant
// tables and lets it write its current value at the constant's offset.
#include <cstdint>

#include "engine/zel/graphics/constant_writer.hpp"

namespace zel::graphics {

class shader_constant_updater {
public:
    virtual ~shader_constant_updater();

    // True when the value can never change after construction.
    virtual bool is_static() const = 0;
    // True when the value changed since it was last written.
    virtual bool is_dirty() const = 0;
    // Writes the current value at the writer's offset, advances the writer
    // by the bytes written, clears the dirty flag and returns the count.
    virtual std::int32_t write(constant_writer& writer) = 0;
};

}  // namespace zel::graphics
