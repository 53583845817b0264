#pragma once
// Reading and writing value-source records in memory for the scene-store
// tests: records sit inside an enclosing chunk, as they do in a "VSRC".
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/data_output_stream.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/iff_chunk_writer.hpp"
#include "engine/zel/memory_output_stream.hpp"
#include "engine/zel/scenestore/animatable_value_source.hpp"
#include "engine/zel/tests/iff_bytes.hpp"
#include "engine/zel/tests/stream_memory_source.hpp"

namespace zel::scenestore::testing {

using zel::testing::be32;
using zel::testing::be_float;
using zel::testing::chunk;
using zel::testing::iff_text;
using source_ptr = std::shared_ptr<animatable_value_source_base>;

// A big-endian stream over `bytes` with its outermost chunk open.
struct chunk_bytes {
    explicit chunk_bytes(std::string bytes) : memory(std::move(bytes)), data(memory, 0, true), outer(data, memory) {}
    zel::testing::memory_source memory;
    data_input_stream data;
    chunk_reader outer;
    importer_context context;

    source_ptr next_record() { return animatable_value_source_base::read_record(outer, context); }
};

// The records inside a "VSRC" chunk.
inline chunk_bytes records(const std::string& content) { return chunk_bytes(chunk("VSRC", content)); }

// The bytes of a "VSRC" chunk holding the source's record, written by the
// engine's writer.
inline std::string written_record(const source_ptr& source) {
    memory_output_stream out;
    data_output_stream data(out, true);
    exporter_context context;
    {
        iff_chunk_writer vsrc(data, out, iff_chunk_id("VSRC"));
        animatable_value_source_base::write_record(vsrc, source, context);
    }
    return out.bytes();
}

// A chunk whose id is only known at run time (the kinds of a table).
inline std::string chunk_named(const std::string& id, const std::string& content) {
    std::string out = id.substr(0, 4) + be32(static_cast<std::uint32_t>(content.size())) + content;
    if (content.size() % 2) out += '\0';
    return out;
}

// The bytes of an "OUTR" chunk into which `write` wrote, by the engine's
// writer: what a record writer puts into its parent.
template <class Write>
std::string written_into_chunk(Write&& write) {
    memory_output_stream out;
    data_output_stream data(out, true);
    {
        iff_chunk_writer outer(data, out, iff_chunk_id("OUTR"));
        write(outer);
    }
    return out.bytes();
}

template <class T>
T value_at(const source_ptr& source, float time) {
    auto typed = std::dynamic_pointer_cast<animatable_value_source<T>>(source);
    if (!typed) throw std::logic_error("source of another value type");
    return typed->value(time);
}

// An animated float source that no file can name: 2t.
class ramp_source : public animatable_value_source<float> {
public:
    std::unique_ptr<animatable_value_source_base> clone() const override { return std::make_unique<ramp_source>(); }
    void read(chunk_reader&, importer_context&) override {}
    void write(iff_chunk_writer&, exporter_context&) const override {}
    float value(float time) const override { return 2.0f * time; }
};

// A double source: t + 0.25, widened beyond float precision.
class double_source : public animatable_value_source<double> {
public:
    std::unique_ptr<animatable_value_source_base> clone() const override {
        return std::make_unique<double_source>();
    }
    void read(chunk_reader&, importer_context&) override {}
    void write(iff_chunk_writer&, exporter_context&) const override {}
    bool is_constant() const override { return false; }
    double value(float time) const override { return static_cast<double>(time) + 0.25 + 1e-12; }
};

}  // namespace zel::scenestore::testing
