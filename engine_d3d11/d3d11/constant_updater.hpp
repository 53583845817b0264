#pragma once
// Shader constants are written by updaters: each knows one constant by its
// interned name and writes its current value where a constant buffer
// update puts the writer. Sources find the updater of a name; a buffer
// update asks its sources in order and the first that knows the name wins.
#include <cstdint>
#include <map>
#include <vector>

#include <boost/container/static_vector.hpp>

#include "engine/zel/math/matrix.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine_d3d11/core/symbol_table.hpp"
#include "engine_d3d11/d3d11/constant_writer.hpp"

namespace zel::inline d3d11 {

class constant_updater {
public:
    virtual ~constant_updater() = default;
    // Set to a new value since it was last written.
    virtual bool changed() const = 0;
    // Writes the value at the writer's offset, advances it and clears the
    // changed flag; returns the bytes the value occupies in the buffer.
    virtual std::uint64_t write(constant_writer& writer) = 0;
    virtual const zel::symbol& symbol() const = 0;
};

class constant_updater_source {
public:
    virtual ~constant_updater_source() = default;
    // Null when this source has no updater for the name.
    virtual constant_updater* find(const zel::symbol& name) const = 0;
};

namespace detail {

// Neither less than the other counts as equal, so a NaN never reads as
// a change.
template <class T>
bool differs(const T& a, const T& b) {
    return a < b || b < a;
}
inline bool differs(bool a, bool b) { return a != b; }
template <class T, int N>
bool differs(const zel::math::vector<T, N>& a, const zel::math::vector<T, N>& b) {
    for (int i = 0; i < N; ++i)
        if (differs(a[i], b[i])) return true;
    return false;
}
template <class T, int R, int C>
bool differs(const zel::math::matrix<T, R, C>& a, const zel::math::matrix<T, R, C>& b) {
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c)
            if (differs(a[r][c], b[r][c])) return true;
    return false;
}
template <class List>
bool differs_list(const List& a, const List& b) {
    if (a.size() != b.size()) return true;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (differs(a[i], b[i])) return true;
    return false;
}
template <class T>
bool differs(const std::vector<T>& a, const std::vector<T>& b) {
    return differs_list(a, b);
}
template <class T, std::size_t N>
bool differs(const boost::container::static_vector<T, N>& a, const boost::container::static_vector<T, N>& b) {
    return differs_list(a, b);
}

// Scalars and vectors of up to four 32-bit components: their bytes.
template <class T>
std::uint64_t write_constant(constant_writer& w, const T& value) {
    w.write(value);
    return sizeof(T);
}
inline std::uint64_t write_constant(constant_writer& w, bool value) {
    w.write(std::uint32_t{value ? 1u : 0u});
    return 4;
}
// Row by row, as shaders are compiled with row-major packing.
inline std::uint64_t write_constant(constant_writer& w, const zel::math::matrix<float, 4, 4>& value) {
    for (int r = 0; r < 4; ++r) w.write_bytes(value[r], 16);
    return 64;
}
// Arrays: every element starts a 16-byte register.
template <class List>
std::uint64_t write_constant_array(constant_writer& w, const List& values) {
    for (const auto& v : values) {
        const std::uint64_t start = w.offset();
        w.write(v);
        w.set_offset(start + 16);
    }
    return 16ull * values.size();
}
template <class T>
std::uint64_t write_constant(constant_writer& w, const std::vector<T>& values) {
    return write_constant_array(w, values);
}
template <class T, std::size_t N>
std::uint64_t write_constant(constant_writer& w, const boost::container::static_vector<T, N>& values) {
    return write_constant_array(w, values);
}

template <class T>
T initial_constant() {
    return T{};
}
template <>
inline zel::math::matrix<float, 4, 4> initial_constant() {
    return zel::math::matrix<float, 4, 4>::identity();
}

}  // namespace detail

// The plain updater holding a value: zero (the identity for a matrix, empty
// for lists) and changed when made.
template <class T>
class basic_constant_updater final : public constant_updater {
public:
    explicit basic_constant_updater(const zel::symbol& symbol) : m_symbol(symbol), m_value(detail::initial_constant<T>()) {}

    bool changed() const override { return m_changed; }
    std::uint64_t write(constant_writer& writer) override {
        const std::uint64_t bytes = detail::write_constant(writer, m_value);
        m_changed = false;
        return bytes;
    }
    const zel::symbol& symbol() const override { return m_symbol; }

    void set(const T& value) {
        if (detail::differs(value, m_value)) {
            m_value = value;
            m_changed = true;
        }
    }
    const T& value() const { return m_value; }

private:
    zel::symbol m_symbol;
    T m_value;
    bool m_changed = true;
};

// The standard source: updaters registered by symbol. Lookups outside the
// range of registered symbol indices answer at once.
class basic_constant_updater_source : public constant_updater_source {
public:
    // Registers the updater under its symbol, replacing one of the same name.
    void add(constant_updater& updater);
    constant_updater* find(const zel::symbol& name) const override;

private:
    std::map<std::uint64_t, constant_updater*> m_updaters;
    std::uint64_t m_lowest = ~std::uint64_t{0};
    std::uint64_t m_highest = 0;
};

}  // namespace zel::d3d11
