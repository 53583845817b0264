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

    // Writes the current value at the writer's offset with write_bytes,
    // clears the dirty flag and returns the number of bytes written.
    virtual std::int32_t write(constant_writer& writer) = 0;

    // Set when the value changed since it was last written.
    bool dirty() const { return m_dirty; }
    void set_dirty(bool dirty) { m_dirty = dirty; }

private:
    bool m_dirty = true;
};

// An updater holding a plain value (a float, a vector, a matrix record)
// that is written as its bytes.
template <class T>
class value_constant_updater final : public shader_constant_updater {
public:
    explicit value_constant_updater(const T& value = T{}) : m_value(value) {}

    const T& value() const { return m_value; }
    void set(const T& value) {
        m_value = value;
        set_dirty(true);
    }

    std::int32_t write(constant_writer& writer) override {
        writer.write_bytes(&m_value, static_cast<std::int32_t>(sizeof(T)));
        set_dirty(false);
        return static_cast<std::int32_t>(sizeof(T));
    }

private:
    T m_value;
};

}  // namespace zel::graphics
