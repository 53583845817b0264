#pragma once
// The plain value holders among the constant updaters: one value (or a
// fixed array of them) that its owner sets and the reflected write copies
// into the constant section in its shader layout. The dirty flag tells the
// owner whether the value changed since it was last written.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/zel/graphics/shader_constant_updater.hpp"
#include "engine/zel/math/matrix.hpp"
#include "engine/zel/math/vector.hpp"

namespace zel::graphics {
namespace detail {

// Whether some pair of elements compares less or greater; pairs with a NaN
// decide nothing.
template <class E>
bool ordered_difference(const E* a, const E* b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (a[i] < b[i] || b[i] < a[i]) return true;
    return false;
}

template <class T>
std::int32_t write_value_bytes(constant_writer& writer, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    writer.write_bytes(&value, static_cast<std::int32_t>(sizeof(T)));
    return static_cast<std::int32_t>(sizeof(T));
}

// How a constant of type T starts, compares and is written. Plain values
// (scalars, vectors, matrices, records of floats) are written as their
// bytes.
template <class T>
struct constant_traits {
    static T initial() { return T{}; }
    static bool differ(const T& a, const T& b) { return a != b; }
    static std::int32_t write(constant_writer& writer, const T& value) { return write_value_bytes(writer, value); }
};

template <class E, int N>
struct constant_traits<math::vector<E, N>> {
    static math::vector<E, N> initial() { return {}; }
    static bool differ(const math::vector<E, N>& a, const math::vector<E, N>& b) {
        return ordered_difference(a.components, b.components, N);
    }
    static std::int32_t write(constant_writer& writer, const math::vector<E, N>& value) {
        return write_value_bytes(writer, value);
    }
};

// Matrices start as the identity, so a transform nobody set yet leaves
// geometry where it is.
template <>
struct constant_traits<math::matrix4> {
    static math::matrix4 initial() { return math::matrix4::identity(); }
    static bool differ(const math::matrix4& a, const math::matrix4& b) { return a != b; }
    static std::int32_t write(constant_writer& writer, const math::matrix4& value) {
        return write_value_bytes(writer, value);
    }
};

// Shaders have no 1-byte bool: a 32-bit 0 or 1.
template <>
struct constant_traits<bool> {
    static bool initial() { return false; }
    static bool differ(bool a, bool b) { return a != b; }
    static std::int32_t write(constant_writer& writer, bool value) {
        return write_value_bytes(writer, std::int32_t{value ? 1 : 0});
    }
};

// A list of four-component vectors fills whole registers, back to back.
template <>
struct constant_traits<std::vector<math::vector<float, 4>>> {
    using list = std::vector<math::vector<float, 4>>;
    static list initial() { return {}; }
    static bool differ(const list& a, const list& b) { return a != b; }
    static std::int32_t write(constant_writer& writer, const list& value) {
        const auto count = static_cast<std::int32_t>(value.size() * sizeof(math::vector<float, 4>));
        writer.write_bytes(value.data(), count);
        return count;
    }
};

// Array elements of a shader start on a 16-byte register: each two-float
// element is followed by 8 bytes that are skipped, not written (they may
// belong to whatever the shader packs there, and the last element's may lie
// past the end of the section).
template <>
struct constant_traits<std::vector<math::vector<float, 2>>> {
    using list = std::vector<math::vector<float, 2>>;
    static list initial() { return {}; }
    static bool differ(const list& a, const list& b) { return a != b; }
    static std::int32_t write(constant_writer& writer, const list& value) {
        for (const auto& element : value) {
            write_value_bytes(writer, element);
            writer.set_offset(writer.offset() + 8);
        }
        return static_cast<std::int32_t>(value.size() * 16);
    }
};

}  // namespace detail

template <class T>
class basic_shader_constant_updater : public shader_constant_updater {
public:
    basic_shader_constant_updater() : value_(detail::constant_traits<T>::initial()) {}
    explicit basic_shader_constant_updater(const T& value) : value_(value) {}

    bool is_static() const override { return false; }
    bool is_dirty() const override { return dirty_; }
    std::int32_t write(constant_writer& writer) override {
        dirty_ = false;
        return detail::constant_traits<T>::write(writer, value_);
    }

    // The flag tells whether this value differs from the stored one; it is
    // assigned, so setting a value back before a write leaves it clean.
    void set(const T& value) {
        dirty_ = detail::constant_traits<T>::differ(value_, value);
        value_ = value;
    }
    const T& value() const { return value_; }

private:
    T value_;
    bool dirty_ = true;
};

template <class T, std::size_t N>
class basic_shader_constant_array_updater : public shader_constant_updater {
public:
    basic_shader_constant_array_updater() { values_.fill(detail::constant_traits<T>::initial()); }

    bool is_static() const override { return false; }
    bool is_dirty() const override { return dirty_; }
    std::int32_t write(constant_writer& writer) override {
        dirty_ = false;
        std::int32_t written = 0;
        for (const T& value : values_) written += detail::constant_traits<T>::write(writer, value);
        return written;
    }

    // The same rule as the single updater's, over all N values.
    void set(const std::array<T, N>& values) {
        bool differ = false;
        for (std::size_t i = 0; i < N && !differ; ++i) differ = detail::constant_traits<T>::differ(values_[i], values[i]);
        dirty_ = differ;
        values_ = values;
    }
    const std::array<T, N>& values() const { return values_; }

private:
    std::array<T, N> values_;
    bool dirty_ = true;
};

}  // namespace zel::graphics
