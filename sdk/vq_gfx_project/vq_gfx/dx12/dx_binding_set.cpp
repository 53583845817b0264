#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_binding_set.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {
namespace {

using kind = reflected_binding_kind;

std::string point_text(const binding_point& point) {
    if (point.array_index == 0) return point.name.text;
    return point.name.text + "[" + std::to_string(point.array_index) + "]";
}

std::uint32_t round_up_256(std::uint32_t size) { return (size + 255u) & ~255u; }

// The entries a point selects: every entry of its name for an all-elements
// point, else the first entry of the point. The lists are per thread, so
// sets may be updated on several threads at once; each keeps its room.
template <class Entry>
std::vector<const Entry*>& select(const std::vector<Entry>& entries, const binding_point& point) {
    thread_local std::vector<const Entry*> scratch = [] {
        std::vector<const Entry*> v;
        v.reserve(1468);
        return v;
    }();
    scratch.clear();
    if (point.array_index == -1) {
        for (const Entry& e : entries)
            if (e.point.name.hash == point.name.hash) scratch.push_back(&e);
    } else if (const Entry* e = first_entry(entries, point)) {
        scratch.push_back(e);
    }
    return scratch;
}

struct live_resource {
    ID3D12Resource* native = nullptr;
    D3D12_GPU_VIRTUAL_ADDRESS address = 0;
};

// A handle of -1, out of the table or of a destroyed slot has no resource.
live_resource resource_of(const dx_resource_table& resources, std::uint64_t handle) {
    if (handle >= resources.size() || !resources[handle].native) return {};
    return {resources[handle].native.get(), resources[handle].gpu_address};
}

D3D12_CPU_DESCRIPTOR_HANDLE advanced(D3D12_CPU_DESCRIPTOR_HANDLE handle, std::uint64_t count,
                                     std::uint32_t increment) {
    return {handle.ptr + static_cast<SIZE_T>(count * increment)};
}

D3D12_SHADER_RESOURCE_VIEW_DESC texture_srv(DXGI_FORMAT format, texture_view_dimension dimension, std::uint32_t mip,
                                            std::uint32_t mip_count, std::uint32_t first_slice,
                                            std::uint32_t slice_count) {
    D3D12_SHADER_RESOURCE_VIEW_DESC d{};
    d.Format = format;
    d.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    const bool array = first_slice != 0;
    switch (dimension) {
        case texture_view_dimension::texture_1d:
        case texture_view_dimension::texture_1d_array:
            if (array || dimension == texture_view_dimension::texture_1d_array) {
                d.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE1DARRAY;
                d.Texture1DArray = {mip, mip_count, first_slice, slice_count, 0.0f};
            } else {
                d.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE1D;
                d.Texture1D = {mip, mip_count, 0.0f};
            }
            break;
        case texture_view_dimension::texture_2d:
        case texture_view_dimension::texture_2d_array:
            if (array || dimension == texture_view_dimension::texture_2d_array) {
                d.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DARRAY;
                d.Texture2DArray = {mip, mip_count, first_slice, slice_count, 0, 0.0f};
            } else {
                d.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
                d.Texture2D = {mip, mip_count, 0, 0.0f};
            }
            break;
        case texture_view_dimension::texture_3d:
            d.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE3D;
            d.Texture3D = {mip, mip_count, 0.0f};
            break;
        case texture_view_dimension::cube:
        case texture_view_dimension::cube_array:
            if (array || dimension == texture_view_dimension::cube_array) {
                d.ViewDimension = D3D12_SRV_DIMENSION_TEXTURECUBEARRAY;
                d.TextureCubeArray = {mip, mip_count, first_slice, slice_count, 0.0f};
            } else {
                d.ViewDimension = D3D12_SRV_DIMENSION_TEXTURECUBE;
                d.TextureCube = {mip, mip_count, 0.0f};
            }
            break;
        default: d.ViewDimension = D3D12_SRV_DIMENSION_UNKNOWN; break;
    }
    return d;
}

// Read-write texture views are two-dimensional (arrays too) or
// three-dimensional; other dimensions are refused rather than made without
// a dimension.
D3D12_UNORDERED_ACCESS_VIEW_DESC texture_uav(DXGI_FORMAT format, texture_view_dimension dimension,
                                             std::uint32_t mip, std::uint32_t first_slice, std::uint32_t slice_count,
                                             const binding_point& point) {
    D3D12_UNORDERED_ACCESS_VIEW_DESC d{};
    d.Format = format;
    switch (dimension) {
        case texture_view_dimension::texture_2d:
            d.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2D;
            d.Texture2D = {mip, 0};
            break;
        case texture_view_dimension::texture_2d_array:
            d.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2DARRAY;
            d.Texture2DArray = {mip, first_slice, slice_count, 0};
            break;
        case texture_view_dimension::texture_3d:
            d.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE3D;
            d.Texture3D = {mip, 0, ~0u};
            break;
        default:
            VQ_GFX_THROW_ERROR("dimension is 2D, 2D array or 3D",
                               ("Read-write texture binding '" + point_text(point) +
                                "' has a view dimension without a read-write view")
                                   .c_str());
    }
    return d;
}

// Writes the views of one table's slots. `room` is how many descriptors the
// table may write from its start.
class table_writer {
public:
    table_writer(const dx_resource_table& resources, const binding_set_contents& contents,
                 const dx_shader_bindings& bindings, dx_descriptor_cache& cache, std::uint32_t increment)
        : m_resources(resources), m_contents(contents), m_bindings(bindings), m_cache(cache),
          m_increment(increment) {}

    // Each writer returns the number of descriptors written (0: not
    // handled); `room` is how many may be written at `at`.
    std::uint32_t write_resource(const binding_point& point, const dx_typed_register& reg,
                                 D3D12_CPU_DESCRIPTOR_HANDLE at, std::uint64_t room) {
        if (std::uint32_t n = write_textures(point, reg, at, room)) return n;
        if (std::uint32_t n = write_buffers(point, reg, at, room)) return n;
        if (std::uint32_t n = write_feedback(point, reg, at, room)) return n;
        return write_structures(point, reg, at, room);
    }

    std::uint32_t write_sampler(const binding_point& point, const dx_typed_register& reg,
                                D3D12_CPU_DESCRIPTOR_HANDLE at, std::uint64_t room) {
        if (reg.kind != static_cast<std::int32_t>(kind::sampler)) return 0;
        auto& selected = select(m_contents.samplers, point);
        check_room(point, selected.size(), room);
        for (std::size_t i = 0; i < selected.size(); ++i)
            m_cache.find_or_create_sampler(native_sampler_desc(selected[i]->sampler), advanced(at, i, m_increment));
        return static_cast<std::uint32_t>(selected.size());
    }

    std::uint32_t write_null_resource(const binding_point& point, const dx_typed_register& reg,
                                      D3D12_CPU_DESCRIPTOR_HANDLE at) {
        const dx_buffer_description reflected = reflected_buffer(point);
        bool made = false;
        switch (static_cast<kind>(reg.kind)) {
            case kind::constant_buffer: {
                const D3D12_CONSTANT_BUFFER_VIEW_DESC d{0, round_up_256(reflected.aligned_element_size)};
                m_cache.find_or_create_cbv(d, at);
                made = true;
                break;
            }
            case kind::read_only:
            case kind::read_only_raw: {
                D3D12_SHADER_RESOURCE_VIEW_DESC d{};
                const bool structured = reflected.buffer_kind == 9 || reflected.buffer_kind == 10;
                d.Format = structured ? DXGI_FORMAT_UNKNOWN : DXGI_FORMAT_R8_UINT;
                d.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
                d.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
                d.Buffer = {0, 0, reflected.element_size, D3D12_BUFFER_SRV_FLAG_NONE};
                if (reg.kind == static_cast<std::int32_t>(kind::read_only_raw)) {
                    d.Format = DXGI_FORMAT_R32_TYPELESS;
                    d.Buffer.StructureByteStride = 0;
                    d.Buffer.Flags = D3D12_BUFFER_SRV_FLAG_RAW;
                }
                m_cache.find_or_create_srv(nullptr, d, at);
                made = true;
                break;
            }
            case kind::read_write:
            case kind::read_write_raw: {
                D3D12_UNORDERED_ACCESS_VIEW_DESC d{};
                d.Format = DXGI_FORMAT_UNKNOWN;
                d.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
                d.Buffer = {0, 0, reflected.element_size == 0 ? 4u : reflected.element_size, 0,
                            D3D12_BUFFER_UAV_FLAG_NONE};
                if (reg.kind == static_cast<std::int32_t>(kind::read_write_raw)) {
                    d.Format = DXGI_FORMAT_R32_TYPELESS;
                    d.Buffer.StructureByteStride = 0;
                    d.Buffer.Flags = D3D12_BUFFER_UAV_FLAG_RAW;
                }
                m_cache.find_or_create_uav(nullptr, d, at);
                made = true;
                break;
            }
            default: return 0;
        }
        // A texture slot whose dimension the layout knows gets a null texture
        // view in place of the buffer view.
        const auto dimension = m_bindings.texture_dimensions.find(key_of(point));
        if (dimension != m_bindings.texture_dimensions.end() && dimension->second != 0) {
            const auto dim = static_cast<texture_view_dimension>(dimension->second);
            if (reg.kind == static_cast<std::int32_t>(kind::read_only)) {
                m_cache.find_or_create_srv(nullptr, texture_srv(DXGI_FORMAT_R8_UINT, dim, 0, 1, 0, 1), at);
            } else if (reg.kind == static_cast<std::int32_t>(kind::read_write) &&
                       (dim == texture_view_dimension::texture_2d ||
                        dim == texture_view_dimension::texture_2d_array)) {
                m_cache.find_or_create_uav(nullptr, texture_uav(DXGI_FORMAT_R8_UINT, dim, 0, 0, 1, point), at);
            }
        }
        return made ? 1 : 0;
    }

private:
    static dx_binding_key key_of(const binding_point& point) {
        return {point.name, static_cast<std::uint32_t>(std::max(point.array_index, 0))};
    }

    dx_buffer_description reflected_buffer(const binding_point& point) const {
        const auto found = m_bindings.buffers.find(key_of(point));
        return found == m_bindings.buffers.end() ? dx_buffer_description{} : found->second;
    }

    // An all-elements binding writes every element from its slot on; it
    // must not run past the room its table has.
    static void check_room(const binding_point& point, std::size_t count, std::uint64_t room) {
        if (count <= room) return;
        VQ_GFX_THROW_ERROR("elements <= room",
                           ("All-elements binding '" + point.name.text + "' has " + std::to_string(count) +
                            " elements but its table has room for " + std::to_string(room) + " from its slot")
                               .c_str());
    }

    std::uint32_t write_textures(const binding_point& point, const dx_typed_register& reg,
                                 D3D12_CPU_DESCRIPTOR_HANDLE at, std::uint64_t room) {
        const bool read = reg.kind == static_cast<std::int32_t>(kind::read_only);
        const bool read_write = reg.kind == static_cast<std::int32_t>(kind::read_write);
        if (!read && !read_write) return 0;
        auto& selected = select(m_contents.textures, point);
        check_room(point, selected.size(), room);
        for (std::size_t i = 0; i < selected.size(); ++i) {
            const texture_binding& entry = *selected[i];
            const live_resource resource = resource_of(m_resources, entry.texture);
            const texture_view& v = entry.view;
            const DXGI_FORMAT format =
                native_format(resource.native ? v.format : resource_format::r8_uint);
            const auto to = advanced(at, i, m_increment);
            if (read)
                m_cache.find_or_create_srv(
                    resource.native,
                    texture_srv(format, v.dimension, v.mip, v.mip_count, v.first_slice, v.slice_count), to);
            else
                m_cache.find_or_create_uav(
                    resource.native, texture_uav(format, v.dimension, v.mip, v.first_slice, v.slice_count, point),
                    to);
        }
        return static_cast<std::uint32_t>(selected.size());
    }

    std::uint32_t write_buffers(const binding_point& point, const dx_typed_register& reg,
                                D3D12_CPU_DESCRIPTOR_HANDLE at, std::uint64_t room) {
        if (reg.kind < 0 || reg.kind > static_cast<std::int32_t>(kind::read_write_raw)) return 0;
        auto& selected = select(m_contents.buffers, point);
        check_room(point, selected.size(), room);
        const dx_buffer_description reflected = reflected_buffer(point);
        for (std::size_t i = 0; i < selected.size(); ++i) {
            const buffer_binding& entry = *selected[i];
            const live_resource resource = resource_of(m_resources, entry.buffer);
            const buffer_range& r = entry.range;
            const auto to = advanced(at, i, m_increment);
            const bool raw = reg.kind == static_cast<std::int32_t>(kind::read_only_raw) ||
                             reg.kind == static_cast<std::int32_t>(kind::read_write_raw);
            const std::uint32_t stride = r.stride != 0 ? r.stride : reflected.element_size;
            std::uint32_t element_size = r.format != resource_format::undefined ? bytesize(r.format) : stride;
            if (raw && element_size == 0) element_size = 4;
            const UINT64 first = element_size == 0 ? 0 : r.offset / element_size;
            const DXGI_FORMAT format = r.format == resource_format::undefined ? DXGI_FORMAT_UNKNOWN
                                                                               : native_format(r.format);
            const UINT structure = r.format == resource_format::undefined ? stride : r.stride;
            switch (static_cast<kind>(reg.kind)) {
                case kind::constant_buffer: {
                    const D3D12_CONSTANT_BUFFER_VIEW_DESC d{
                        resource.native ? resource.address + r.offset : 0,
                        round_up_256(r.stride != 0 ? r.stride : reflected.aligned_element_size)};
                    m_cache.find_or_create_cbv(d, to);
                    break;
                }
                case kind::read_only:
                case kind::read_only_raw: {
                    D3D12_SHADER_RESOURCE_VIEW_DESC d{};
                    d.Format = raw ? DXGI_FORMAT_R32_TYPELESS : format;
                    d.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
                    d.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
                    d.Buffer = {first, r.element_count, raw ? 0u : structure,
                                raw ? D3D12_BUFFER_SRV_FLAG_RAW : D3D12_BUFFER_SRV_FLAG_NONE};
                    m_cache.find_or_create_srv(resource.native, d, to);
                    break;
                }
                default: {
                    D3D12_UNORDERED_ACCESS_VIEW_DESC d{};
                    d.Format = raw ? DXGI_FORMAT_R32_TYPELESS : format;
                    d.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
                    d.Buffer = {first, r.element_count, raw ? 0u : structure, 0,
                                raw ? D3D12_BUFFER_UAV_FLAG_RAW : D3D12_BUFFER_UAV_FLAG_NONE};
                    m_cache.find_or_create_uav(resource.native, d, to);
                    break;
                }
            }
        }
        return static_cast<std::uint32_t>(selected.size());
    }

    std::uint32_t write_feedback(const binding_point& point, const dx_typed_register& reg,
                                 D3D12_CPU_DESCRIPTOR_HANDLE at, std::uint64_t room) {
        if (reg.kind != static_cast<std::int32_t>(kind::sampler_feedback)) return 0;
        auto& selected = select(m_contents.sampler_feedback, point);
        check_room(point, selected.size(), room);
        for (std::size_t i = 0; i < selected.size(); ++i)
            m_cache.find_or_create_sampler_feedback_uav(resource_of(m_resources, selected[i]->texture).native,
                                                        resource_of(m_resources, selected[i]->feedback_texture).native,
                                                        advanced(at, i, m_increment));
        return static_cast<std::uint32_t>(selected.size());
    }

    std::uint32_t write_structures(const binding_point& point, const dx_typed_register& reg,
                                   D3D12_CPU_DESCRIPTOR_HANDLE at, std::uint64_t room) {
        if (reg.kind != static_cast<std::int32_t>(kind::acceleration_structure)) return 0;
        auto& selected = select(m_contents.acceleration_structures, point);
        check_room(point, selected.size(), room);
        for (std::size_t i = 0; i < selected.size(); ++i) {
            D3D12_SHADER_RESOURCE_VIEW_DESC d{};
            d.Format = DXGI_FORMAT_UNKNOWN;
            d.ViewDimension = D3D12_SRV_DIMENSION_RAYTRACING_ACCELERATION_STRUCTURE;
            d.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
            d.RaytracingAccelerationStructure.Location = resource_of(m_resources, selected[i]->buffer).address;
            m_cache.find_or_create_srv(nullptr, d, advanced(at, i, m_increment));
        }
        return static_cast<std::uint32_t>(selected.size());
    }

    const dx_resource_table& m_resources;
    const binding_set_contents& m_contents;
    const dx_shader_bindings& m_bindings;
    dx_descriptor_cache& m_cache;
    std::uint32_t m_increment;
};

// Writes the table's slots from `start`; returns the descriptors used: one
// per slot but the last, and what the last slot wrote.
std::uint32_t update_descriptor_table(D3D12_CPU_DESCRIPTOR_HANDLE start, std::uint32_t increment,
                                      const dx_descriptor_table_desc& table, const std::string& set_name,
                                      std::uint64_t room, table_writer& writer, bool sampler_table,
                                      bool allow_null) {
    std::uint32_t used = 0;
    for (std::size_t n = 0; n < table.slots.size(); ++n) {
        const dx_table_slot& slot = table.slots[n];
        const bool last = n + 1 == table.slots.size();
        const D3D12_CPU_DESCRIPTOR_HANDLE at = advanced(start, n, increment);
        // Only the last slot may hold more than one descriptor.
        const std::uint64_t slot_room = last ? (room > n ? room - n : 0) : 1;
        std::uint32_t written = 0;
        for (std::uint64_t p = slot.first; p < slot.end && written == 0; ++p)
            written = sampler_table ? writer.write_sampler(table.points[p], slot.reg, at, slot_room)
                                    : writer.write_resource(table.points[p], slot.reg, at, slot_room);
        if (written == 0 && !allow_null) {
            const std::string message = "Required resource '" + point_text(table.points[slot.first]) +
                                        "' not available in the binding set '" + set_name + "'!";
            VQ_GFX_THROW_ERROR("written != 0 || allow_null", message.c_str());
        }
        if (written == 0 && !slot.unbounded) {
            if (sampler_table) throw std::runtime_error("Unbound samplers not supported");
            bool made = slot.reg.kind == static_cast<std::int32_t>(kind::acceleration_structure);
            for (std::uint64_t p = slot.first; p < slot.end && !made; ++p)
                made = writer.write_null_resource(table.points[p], slot.reg, at) != 0;
            if (!made)
                VQ_GFX_FAIL("Couldn't create a null descriptor for the slot. Likely a texture that's missing view "
                            "dimension for all its aliases.");
            written = 1;
        }
        used += last ? written : 1;
    }
    return used;
}

dx_binding_table_record make_record(const dx_descriptor_table_desc& table, dx_descriptor_heap& heap,
                                    bool static_mode) {
    dx_binding_table_record record;
    record.desc = &table;
    record.root_index = table.root_index;
    if (static_mode) return record;
    const dx_descriptor_heap::frame_range range = heap.allocate_frame_range(table.slot_count);
    record.cpu = range.cpu;
    record.gpu = range.gpu;
    record.ring_count = heap.frame_count();
    record.current_ring = static_cast<std::uint32_t>(heap.current_frame());
    return record;
}

// Writes one table into its next ring or into fresh static descriptors and
// appends its root argument.
void update_table(dx_binding_table_record& record, const std::string& set_name, bool static_mode,
                  dx_descriptor_heap& heap, table_writer& writer, bool sampler_table, bool allow_null,
                  dx_root_arguments& arguments) {
    D3D12_CPU_DESCRIPTOR_HANDLE cpu;
    D3D12_GPU_DESCRIPTOR_HANDLE gpu;
    std::uint64_t room;
    if (static_mode) {
        const std::uint32_t cursor = heap.static_cursor();
        cpu = heap.static_cpu_handle(cursor);
        gpu = heap.static_gpu_handle(cursor);
        room = heap.static_size() - cursor;
    } else {
        record.current_ring = (record.current_ring + 1) % record.ring_count;
        cpu = record.cpu[record.current_ring];
        gpu = record.gpu[record.current_ring];
        room = record.desc->slot_count;
    }
    const std::uint32_t used =
        update_descriptor_table(cpu, heap.increment(), *record.desc, set_name, room, writer, sampler_table, allow_null);
    if (static_mode) {
        if (used != 0) heap.allocate_static(used);
        record.cpu[0] = cpu;
        record.gpu[0] = gpu;
    }
    record.written = used;
    arguments.arguments.push_back({record.root_index, gpu.ptr});
}

}  // namespace

dx_binding_set create_dx_binding_set(const std::string& name, const dx_binding_layout& layout,
                                     dx_descriptor_heap& resource_heap, dx_descriptor_heap& sampler_heap,
                                     bool static_mode) {
    const auto& sets = layout.desc().sets;
    if (std::none_of(sets.begin(), sets.end(), [&](const binding_set_desc& s) { return s.name == name; })) {
        const std::string message = "Binding set '" + name + "' does not exist in the given binding layout!";
        VQ_GFX_THROW_ERROR("set name in layout", message.c_str());
    }
    dx_binding_set set;
    set.layout = &layout;
    set.name = name;
    set.static_mode = static_mode;
    const dx_binding_layout_desc& l = layout.layout();
    for (const dx_descriptor_table_desc& table : l.tables)
        if (table.name == name && table.heap_type == 0)
            set.tables.push_back(make_record(table, resource_heap, static_mode));
    for (const dx_descriptor_table_desc& table : l.tables)
        if (table.name == name && table.heap_type == 1) {
            set.sampler_table = make_record(table, sampler_heap, static_mode);
            set.has_sampler_table = true;
            break;
        }
    for (const dx_root_argument_desc& root : l.root_descriptors) {
        if (root.name != name || root.value_count != 0) continue;
        switch (static_cast<kind>(root.reg.kind)) {
            case kind::constant_buffer: set.root_cbvs.push_back(&root); break;
            case kind::read_only:
            case kind::read_only_raw: set.root_srvs.push_back(&root); break;
            case kind::read_write:
            case kind::read_write_raw: set.root_uavs.push_back(&root); break;
            default: throw std::runtime_error("Not supported!");
        }
    }
    return set;
}

void update(dx_root_arguments& arguments, const dx_resource_table& resources, const binding_set_contents& contents,
            dx_binding_set& set, dx_descriptor_heap& resource_heap, dx_descriptor_heap& sampler_heap,
            dx_descriptor_cache& cache) {
    arguments.clear();
    auto root_views = [&](const std::vector<const dx_root_argument_desc*>& roots) {
        for (const dx_root_argument_desc* root : roots) {
            for (const binding_point& point : root->points) {
                const buffer_binding* entry = first_entry(contents.buffers, point);
                if (!entry) continue;
                arguments.arguments.push_back({root->root_index, resource_of(resources, entry->buffer).address});
                arguments.points.push_back(point);
                break;
            }
        }
        return static_cast<std::uint32_t>(arguments.arguments.size());
    };
    arguments.cbv_end = root_views(set.root_cbvs);
    arguments.srv_end = root_views(set.root_srvs);
    arguments.uav_end = root_views(set.root_uavs);

    const dx_shader_bindings& bindings = set.layout->layout().bindings;
    table_writer resource_writer(resources, contents, bindings, cache, resource_heap.increment());
    for (dx_binding_table_record& record : set.tables)
        update_table(record, set.name, set.static_mode, resource_heap, resource_writer, false,
                     contents.null_descriptors, arguments);
    if (set.has_sampler_table) {
        table_writer sampler_writer(resources, contents, bindings, cache, sampler_heap.increment());
        update_table(set.sampler_table, set.name, set.static_mode, sampler_heap, sampler_writer, true,
                     contents.null_descriptors, arguments);
    }
}

void apply(const dx_root_arguments& arguments, ID3D12GraphicsCommandList* list, const std::uint64_t* offsets,
           bool compute) {
    std::size_t i = 0;
    for (; i < arguments.uav_end; ++i) {
        const auto& a = arguments.arguments[i];
        const std::uint64_t address = a.value + (offsets ? offsets[i] : 0);
        if (i < arguments.cbv_end) {
            if (compute) list->SetComputeRootConstantBufferView(a.root_index, address);
            else list->SetGraphicsRootConstantBufferView(a.root_index, address);
        } else if (i < arguments.srv_end) {
            if (compute) list->SetComputeRootShaderResourceView(a.root_index, address);
            else list->SetGraphicsRootShaderResourceView(a.root_index, address);
        } else {
            if (compute) list->SetComputeRootUnorderedAccessView(a.root_index, address);
            else list->SetGraphicsRootUnorderedAccessView(a.root_index, address);
        }
    }
    for (; i < arguments.arguments.size(); ++i) {
        const D3D12_GPU_DESCRIPTOR_HANDLE table{arguments.arguments[i].value};
        if (compute) list->SetComputeRootDescriptorTable(arguments.arguments[i].root_index, table);
        else list->SetGraphicsRootDescriptorTable(arguments.arguments[i].root_index, table);
    }
}

}  // namespace vq_gfx::dx12
