#include "engine/zel/graphics/assets/deferred_vertex_buffer_builder.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include <boost/format.hpp>

#include "engine/zel/check_failed.hpp"
#include "engine/zel/graphics/basic_vertex_buffer.hpp"
#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/format_sizes.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/index_buffer.hpp"
#include "engine/zel/graphics/rendering/basic_geometry.hpp"
#include "engine/zel/graphics/rendering/blas_creation_descriptor.hpp"
#include "engine/zel/graphics/rendering/ia_bindings_generator.hpp"
#include "engine/zel/graphics/rendering/material.hpp"
#include "engine/zel/graphics/rendering/rt_material_geometrical_build_info.hpp"

namespace zel::graphics::assets {
namespace {

constexpr std::size_t accumulated_streams = 8;
constexpr std::int32_t quad_patch_topology = 36;
constexpr std::int32_t position_format = 6;  // three 32-bit floats
// Index buffer plus non-pixel-shader resource: ray tracing reads the
// indices as well.
constexpr resource_state index_and_shader_read_state = 0x42;

using descriptor_map = std::map<symbol, rendering::blas_creation_descriptor>;

// Bytes per stream and index counts gathered for a range.
struct range_totals {
    std::array<std::size_t, accumulated_streams> stream_bytes{};
    std::size_t indices = 0;
    std::size_t quad_indices = 0;
};
using record_list = std::vector<rendering::rt_material_geometrical_build_info>;

// The stream slot of the last element named exactly `name`; -1 for none.
std::int32_t stream_of(const input_layout_desc& layout, const char* name) {
    std::int32_t slot = -1;
    for (const input_element& e : layout.m_elements)
        if (e.semantic_name == name) slot = e.slot;
    return slot;
}

std::shared_ptr<buffer> make_index_storage(graphics::device& device, DXGI_FORMAT format,
                                           const std::vector<std::uint16_t>& indices) {
    const std::int64_t bytes = std::int64_t{bytes_per_pixel(format)} * static_cast<std::int64_t>(indices.size());
    const subresource_data initial{indices.data(), 0, 0};
    return std::make_shared<buffer>(device, 4u, buffer_desc{static_cast<std::int32_t>(bytes), 0},
                                    index_and_shader_read_state, &initial);
}

afr_set<std::uint64_t> advanced(afr_set<std::uint64_t> addresses, std::uint64_t bytes) {
    for (std::size_t node = 0; node < addresses.size(); ++node) addresses[node] += bytes;
    return addresses;
}

struct material_state {
    bool opaque = true;
    bool planet = false;
};

material_state material_of(const rendering::geometry* geometry) {
    material_state out;
    if (geometry && geometry->material()) {
        out.opaque = geometry->material()->fields().transparency == 0;
        out.planet = rendering::is_planet(*geometry->material());
    }
    return out;
}

// Builds the buffers of contexts [first, last) from their concatenated data
// and serves their targets.
void build_buffers_for_range(std::vector<vertex_buffer_builder_context>::iterator first,
                             std::vector<vertex_buffer_builder_context>::iterator last, graphics::device& device,
                             DXGI_FORMAT index_format, const std::vector<std::uint16_t>& indices,
                             const std::vector<std::uint16_t>& quad_indices,
                             const std::array<std::vector<std::uint8_t>, accumulated_streams>& stream_data,
                             std::int32_t vertex_count, const std::vector<std::int32_t>& base_vertices,
                             const input_layout_desc& layout, descriptor_map& descriptors, record_list& records,
                             std::size_t /*first_context_number*/) {
    const std::int32_t position_stream = stream_of(layout, "SV_Position");
    const std::int32_t texcoord_stream = stream_of(layout, "TEXCOORD");
    const std::int32_t light_map_stream = stream_of(layout, "LIGHT_MAP_TEXCOORD");

    std::vector<std::shared_ptr<basic_vertex_buffer>> vertex_buffers;
    for (std::int32_t s = 0; s < layout.m_stream_count; ++s) {
        const std::int64_t bytes = std::int64_t{layout.m_strides[static_cast<std::size_t>(s)]} * vertex_count;
        const auto& data = stream_data[static_cast<std::size_t>(s)];
        // The buffer is filled from the accumulated bytes: they must hold
        // every vertex, or the copy would read past them.
        if (bytes < 0 || static_cast<std::uint64_t>(bytes) > data.size())
            throw graphics_error(boost::str(boost::format("Vertex stream %1% holds %2% bytes, %3% needed.") % s %
                                            data.size() % bytes));
        vertex_buffers.push_back(std::make_shared<basic_vertex_buffer>(
            device, data.data(), static_cast<std::int32_t>(bytes), input_layout_desc::for_stream(layout, s),
            vertex_count, true));
    }
    const std::shared_ptr<buffer> index_storage = make_index_storage(device, index_format, indices);
    const std::shared_ptr<buffer> quad_storage =
        quad_indices.empty() ? nullptr : make_index_storage(device, index_format, quad_indices);
    const std::int32_t index_bytes = static_cast<std::int32_t>(bytes_per_pixel(index_format) * indices.size());
    const std::int32_t quad_bytes = static_cast<std::int32_t>(bytes_per_pixel(index_format) * quad_indices.size());

    std::int32_t first_index = 0;
    std::int32_t first_quad_index = 0;
    std::uint64_t index_byte_offset = 0;
    const std::size_t count = static_cast<std::size_t>(last - first);
    for (std::size_t k = 0; k < count; ++k) {
        vertex_buffer_builder_context& c = *(first + static_cast<std::ptrdiff_t>(k));
        const std::int32_t context_index_count = static_cast<std::int32_t>(c.indices.size());
        const std::int32_t context_quad_count = static_cast<std::int32_t>(c.quad_indices.size());

        for (std::size_t t = 0; t < c.targets.size(); ++t) {
            rendering::ia_bindings_generator* target = c.targets[t];
            const std::int32_t topology = t < c.target_topologies.size() ? c.target_topologies[t] : 4;
            if (topology == quad_patch_topology) {
                if (!quad_storage)
                    check_failed("buffer_for_quad_indices", __PRETTY_FUNCTION__, check_source_path(__FILE__).c_str(),
                                 __LINE__, "Unexpected condition: no quad indices.");
                target->index_buffer = std::make_shared<index_buffer>(
                    device, quad_storage, index_format,
                    std::vector<std::uint32_t>{0, static_cast<std::uint32_t>(context_quad_count)},
                    static_cast<std::int32_t>(quad_indices.size()), quad_bytes);
                target->first_index = first_quad_index;
            } else {
                const std::int32_t ranges_end =
                    c.index_ranges.empty() ? context_index_count : static_cast<std::int32_t>(c.index_ranges.back());
                target->index_buffer = std::make_shared<index_buffer>(device, index_storage, index_format,
                                                                      c.index_ranges, ranges_end, index_bytes);
                target->first_index = first_index;
            }
            for (const auto& vb : vertex_buffers) target->add_vertex_buffer(vb);
            target->base_vertex = base_vertices[k];
        }

        const std::int32_t index_size = index_format_size(index_format);
        const rendering::geometry* geometry = c.geometry.get();
        const material_state material = material_of(geometry);

        if (texcoord_stream >= 0 && geometry && material.opaque && !material.planet) {
            rendering::rt_material_geometrical_build_info r;
            r.index_buffer = index_storage.get();
            r.index_format = index_format;
            r.first_index = first_index;
            r.texcoord_buffer = vertex_buffers[static_cast<std::size_t>(texcoord_stream)].get();
            r.texcoord_stride = layout.m_strides[static_cast<std::size_t>(texcoord_stream)];
            r.texcoord_base_vertex = base_vertices[k];
            if (light_map_stream >= 0) {
                r.light_map_texcoord_buffer = vertex_buffers[static_cast<std::size_t>(light_map_stream)].get();
                r.light_map_texcoord_stride = layout.m_strides[static_cast<std::size_t>(light_map_stream)];
                r.light_map_texcoord_base_vertex = base_vertices[k];
            }
            if (position_stream >= 0) {
                r.position_buffer = vertex_buffers[static_cast<std::size_t>(position_stream)].get();
                r.position_stride = layout.m_strides[static_cast<std::size_t>(position_stream)];
                r.position_base_vertex = base_vertices[k];
            }
            r.geometry = geometry;
            records.push_back(r);
        }

        if (position_stream >= 0 && geometry && !geometry->is_skinned() && material.opaque) {
            auto found = descriptors.find(geometry->name());
            if (found == descriptors.end()) {
                const basic_vertex_buffer& positions = *vertex_buffers[static_cast<std::size_t>(position_stream)];
                const std::int32_t stride = layout.m_strides[static_cast<std::size_t>(position_stream)];
                rendering::blas_creation_descriptor d;
                d.triangles.index_format = index_format;
                d.triangles.vertex_format = position_format;
                d.triangles.index_count = c.index_ranges.size() > 1 ? c.index_ranges[1]
                                                                    : static_cast<std::uint32_t>(context_index_count);
                const std::int32_t next_base =
                    k + 1 < count ? base_vertices[k + 1] : positions.vertex_count();
                d.triangles.vertex_count = static_cast<std::uint32_t>(next_base - base_vertices[k]);
                d.triangles.index_addresses = advanced(index_storage->gpu_addresses(), index_byte_offset);
                d.triangles.vertex_addresses =
                    advanced(positions.gpu_addresses(), static_cast<std::uint64_t>(base_vertices[k]) *
                                                            static_cast<std::uint64_t>(stride));
                d.triangles.vertex_stride = static_cast<std::uint64_t>(stride);
                d.allow_update = false;
                d.geometries.emplace_back(std::in_place_index<1>, c.geometry);
                descriptors.emplace(geometry->name(), std::move(d));
            } else {
                found->second.geometries.emplace_back(std::in_place_index<1>, c.geometry);
            }
        }

        index_byte_offset += static_cast<std::uint64_t>(index_size) * static_cast<std::uint64_t>(context_index_count);
        first_index += context_index_count;
        first_quad_index += context_quad_count;
    }
}

}  // namespace

std::int32_t index_format_size(DXGI_FORMAT format) {
    switch (format) {
    case DXGI_FORMAT_R32_UINT:
    case DXGI_FORMAT_R32_SINT:
        return 4;
    case DXGI_FORMAT_R16_UINT:
    case DXGI_FORMAT_R16_SINT:
        return 2;
    default:
        check_failed_message("DXGI format used for index buffer is not supported", __PRETTY_FUNCTION__,
                             check_source_path(__FILE__).c_str(), __LINE__);
    }
}

deferred_vertex_buffer_builder::deferred_vertex_buffer_builder(graphics::device& device,
                                                               rendering::blas_receiver* acceleration_structures,
                                                               rendering::rt_material_receiver* rt_materials)
    : device(device),
      acceleration_structures(acceleration_structures),
      rt_materials(rt_materials),
      index_size(static_cast<std::int32_t>(bytes_per_pixel(DXGI_FORMAT_R16_UINT))) {}

void deferred_vertex_buffer_builder::build() {
    if (contexts.empty()) return;
    std::sort(contexts.begin(), contexts.end(),
              [](const vertex_buffer_builder_context& a, const vertex_buffer_builder_context& b) {
                  return a.layout.m_hash < b.layout.m_hash;
              });

    std::array<std::vector<std::uint8_t>, accumulated_streams> streams;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint16_t> quad_indices;
    std::vector<std::int32_t> base_vertices;
    std::int32_t vertex_count = 0;
    descriptor_map descriptors;
    record_list records;
    records.reserve(contexts.size());
    std::size_t first_context_number = 0;
    auto range_begin = contexts.begin();
    input_layout_desc range_layout = range_begin->layout;

    const auto limit = static_cast<std::uint64_t>(max_buffer_size);
    const auto size = static_cast<std::uint64_t>(index_size);
    const auto streams_of = [](const input_layout_desc& range, const vertex_buffer_builder_context& c) {
        return std::min<std::size_t>(
            {static_cast<std::size_t>(std::max(range.m_stream_count, 0)), c.stream_data.size(), accumulated_streams});
    };
    // Whether appending `c` to a range holding these byte and index counts
    // would close the range first.
    const auto closes = [&](const range_totals& totals, const input_layout_desc& range,
                            const vertex_buffer_builder_context& c) {
        if (c.layout.m_hash != range.m_hash) return true;
        for (std::size_t s = 0; s < streams_of(range, c); ++s)
            if (totals.stream_bytes[s] + c.stream_data[s].size() > limit) return true;
        return (totals.indices + c.indices.size()) * size > limit ||
               (totals.quad_indices + c.quad_indices.size()) * size > limit;
    };
    // Reserves the whole range starting at `from`, so that gathering it
    // allocates each vector once.
    const auto reserve_range = [&](std::vector<vertex_buffer_builder_context>::iterator from) {
        range_totals totals;
        for (auto j = from; j != contexts.end(); ++j) {
            if (j != from && closes(totals, from->layout, *j)) break;
            for (std::size_t s = 0; s < streams_of(from->layout, *j); ++s) totals.stream_bytes[s] += j->stream_data[s].size();
            totals.indices += j->indices.size();
            totals.quad_indices += j->quad_indices.size();
        }
        for (std::size_t s = 0; s < accumulated_streams; ++s) streams[s].reserve(totals.stream_bytes[s]);
        indices.reserve(totals.indices);
        quad_indices.reserve(totals.quad_indices);
    };
    reserve_range(range_begin);

    for (auto it = contexts.begin();; ++it) {
        const bool at_end = it == contexts.end();
        bool closed = at_end;
        if (!at_end) {
            range_totals current;
            for (std::size_t s = 0; s < accumulated_streams; ++s) current.stream_bytes[s] = streams[s].size();
            current.indices = indices.size();
            current.quad_indices = quad_indices.size();
            closed = closes(current, range_layout, *it);
        }
        if (closed && it != range_begin) {
            build_buffers_for_range(range_begin, it, device, index_format, indices, quad_indices, streams,
                                    vertex_count, base_vertices, range_layout, descriptors, records,
                                    first_context_number);
            first_context_number += static_cast<std::size_t>(it - range_begin);
            for (auto& s : streams) s.clear();
            indices.clear();
            quad_indices.clear();
            base_vertices.clear();
            vertex_count = 0;
            range_begin = it;
            if (!at_end) {
                range_layout = it->layout;
                reserve_range(range_begin);
            }
        }
        if (at_end) break;

        const vertex_buffer_builder_context& c = *it;
        for (std::size_t s = 0; s < streams_of(range_layout, c); ++s)
            streams[s].insert(streams[s].end(), c.stream_data[s].begin(), c.stream_data[s].end());
        indices.insert(indices.end(), c.indices.begin(), c.indices.end());
        quad_indices.insert(quad_indices.end(), c.quad_indices.begin(), c.quad_indices.end());
        base_vertices.push_back(vertex_count);
        vertex_count += c.vertex_count;
    }

    if (acceleration_structures)
        for (const auto& [name, descriptor] : descriptors) acceleration_structures->add_blas(descriptor);
    if (rt_materials)
        for (const auto& r : records) rt_materials->add_geometrical_build_info(r);
}

}  // namespace zel::graphics::assets
