// Feeds arbitrary bytes to the scene-store reader as a file: opens the form,
// walks the chunk tree (records whose content is child chunks are entered,
// value-source records are read, simplified, evaluated and written back,
// transformations and parameter nodes read, evaluated and written back,
// item-collection blocks recorded, unknown chunks skipped). Every failure
// must be an engine exception, never a crash, a hang or an allocation the
// file cannot back.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/data_output_stream.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/iff_chunk_writer.hpp"
#include "engine/zel/memory_output_stream.hpp"
#include "engine/zel/scenestore/animatable_value_source.hpp"
#include "engine/zel/scenestore/form_reader.hpp"
#include "engine/zel/scenestore/item_references.hpp"
#include "engine/zel/scenestore/parameter_node.hpp"
#include "engine/zel/scenestore/transformation_factory.hpp"
#include "engine/zel/scenestore/weak_item_collection.hpp"
#include "engine/zel/tests/stream_memory_source.hpp"

namespace {

using zel::iff_chunk_id;
using namespace zel::scenestore;

// Records whose content is child chunks, wherever they appear.
bool has_children(std::uint32_t id) {
    for (std::uint32_t c : {iff_chunk_id("MTRL"), iff_chunk_id("GEOM"), iff_chunk_id("ITEM"), iff_chunk_id("FORC"),
                            iff_chunk_id("PHYS"), iff_chunk_id("GRP "), iff_chunk_id("JOIN"), iff_chunk_id("RIGB"),
                            iff_chunk_id("SKEL"), iff_chunk_id("IPCT")})
        if (id == c) return true;
    return false;
}

void exercise(const std::shared_ptr<animatable_value_source_base>& source) {
    const auto simple = source->simplified(source);
    const std::shared_ptr<animatable_value_source_base> copy(source->clone());
    if (auto f = std::dynamic_pointer_cast<animatable_value_source<float>>(simple)) (void)f->value(0.5f);
    zel::memory_output_stream out;
    zel::data_output_stream data(out, true);
    exporter_context context;
    zel::iff_chunk_writer vsrc(data, out, iff_chunk_id("VSRC"));
    animatable_value_source_base::write_record(vsrc, copy, context);
}

void exercise(const transformation& t) {
    (void)t.evaluate(0.5f);
    (void)t.is_animated();
    zel::memory_output_stream out;
    zel::data_output_stream data(out, true);
    exporter_context context;
    zel::iff_chunk_writer ltrn(data, out, iff_chunk_id("LTRN"));
    write_transformation(ltrn, t, context);
}

void exercise(const parameter_node& node) {
    zel::memory_output_stream out;
    zel::data_output_stream data(out, true);
    exporter_context context;
    zel::iff_chunk_writer parn(data, out, iff_chunk_id("PARN"));
    node.write(parn, context);
}

void walk(chunk_reader& parent, importer_context& context, int depth) {
    if (depth > 32) return;
    while (parent.has_more()) {
        chunk_reader child(parent);
        const std::uint32_t id = child.id();
        if (has_children(id)) {
            walk(child, context, depth + 1);
        } else if (id == iff_chunk_id("LTRN") || id == iff_chunk_id("BLTR")) {
            const auto t = read_transformation(child, context);
            exercise(*t);
            if (auto simple = t->simplified(t)) exercise(*simple);
        } else if (id == iff_chunk_id("PARN")) {
            auto node = make_parameter_node();
            node->read(child, context);
            node->simplify_sources();
            exercise(*node);
        } else if (id == iff_chunk_id("VSRC")) {
            while (child.has_more()) exercise(animatable_value_source_base::read_record(child, context));
        } else if (id == iff_chunk_id("NAME") || id == iff_chunk_id("TYPE")) {
            (void)child.read_string();
        } else if (id == iff_chunk_id("CNST") && depth == 0) {
            static weak_item_collection constrained;
            read_item_collection(constrained, child, context);
        } else if (id == iff_chunk_id("SDFR")) {
            (void)child.read_uint32();
            for (int i = 0; i < 4; ++i) (void)child.read_uint32_quad();
        } else if (child.remaining() >= 4) {
            (void)child.read_uint32();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zel::testing::memory_source file(std::string(reinterpret_cast<const char*>(data), size));
    zel::data_input_stream big_endian(file, 0, true);
    std::map<weak_item_collection*, std::vector<std::uint32_t>> requests;
    importer_context context;
    context.collection_requests = &requests;
    try {
        form_reader form(big_endian, file);
        walk(form.chunks(), context, 0);
    } catch (const zel::exceptions::contextual_exception& e) {
        (void)e.what();
    }
    return 0;
}
