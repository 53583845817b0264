// Reads arbitrary bytes as a converted geometry file and, with the first
// byte choosing, the rest as a light-map UV stream appended to a small
// valid geometry. Every failure must be an engine exception, never a crash
// or an allocation the data cannot back; what is accepted must be
// consistent (every stream vertex_count × stride bytes, indices in range).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine/zel/graphics/conversion/basic_geometry_input_stream.hpp"
#include "engine/zel/graphics/conversion/converted_geometry_writer.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/memory_input_stream.hpp"
#include "engine/zel/symbol_table.hpp"

namespace {

using namespace zel::graphics::conversion;

void check(const basic_geometry_internalizer& g) {
    for (std::size_t i = 0; i < g.streams.size(); ++i)
        if (g.stream_data[i].size() != std::uint64_t(g.streams[i].m_strides[0]) * g.vertex_count) std::abort();
    for (std::uint16_t index : g.indices)
        if (index != basic_geometry_internalizer::section_marker && index >= g.vertex_count) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    zel::symbol_table symbols;
    try {
        if (data[0] & 1) {
            converted_geometry_content content;
            written_stream positions;
            positions.elements = packed_elements({{"POSITION", 0, 6, 0}});
            positions.vertex_count = 3;
            positions.data.assign(36, 0);
            content.streams.push_back(positions);
            content.indices = {0, 1, 2};
            const std::string bytes = write_converted_geometry(content);
            zel::memory_input_stream file(bytes.data(), bytes.size());
            auto geometry = read_converted_geometry(file, symbols);
            zel::memory_input_stream uv(data + 1, size - 1, "fuzz input");
            read_light_map_uv_stream(uv, *geometry);
            check(*geometry);
        } else {
            zel::memory_input_stream file(data + 1, size - 1, "fuzz input");
            check(*read_converted_geometry(file, symbols));
        }
    } catch (const zel::exceptions::contextual_exception&) {
    }
    return 0;
}
