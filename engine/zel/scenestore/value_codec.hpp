#pragma once
// How one value of each value type is stored in a value-source payload:
// 32-bit numbers big-endian, bool as one byte (any non-zero byte reads as
// true, written as 1), texts zero-terminated and padded to an even length,
// vectors component by component.
#include <cstdint>
#include <string>

#include "engine/zel/iff_chunk_writer.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/importer_context.hpp"

namespace zel::scenestore {

template <class T>
struct value_codec;

template <>
struct value_codec<bool> {
    static bool read(chunk_reader& r) { return r.read_bool(); }
    static void write(iff_chunk_writer& w, bool v) { w.write_bool(v); }
};

template <>
struct value_codec<int> {
    static int read(chunk_reader& r) { return r.read_int32(); }
    static void write(iff_chunk_writer& w, int v) { w.write_int32(v); }
};

template <>
struct value_codec<unsigned int> {
    static unsigned int read(chunk_reader& r) { return r.read_uint32(); }
    static void write(iff_chunk_writer& w, unsigned int v) { w.write_uint32(v); }
};

template <>
struct value_codec<float> {
    static float read(chunk_reader& r) { return r.read_float(); }
    static void write(iff_chunk_writer& w, float v) { w.write_float(v); }
};

template <>
struct value_codec<std::string> {
    static std::string read(chunk_reader& r) { return r.read_string(); }
    static void write(iff_chunk_writer& w, const std::string& v) { w.write_string(v); }
};

// Each component is checked against the payload's end on its own.
template <class T, int N>
struct value_codec<math::vector<T, N>> {
    static math::vector<T, N> read(chunk_reader& r) {
        math::vector<T, N> v;
        for (T& c : v.components) c = value_codec<T>::read(r);
        return v;
    }
    static void write(iff_chunk_writer& w, const math::vector<T, N>& v) {
        for (const T& c : v.components) value_codec<T>::write(w, c);
    }
};

}  // namespace zel::scenestore
