// Buffers and textures of the Direct3D 12 backend: native descriptions,
// creation states, initial data, clear descriptors and memory statistics.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx12_backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/adapter.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/factory.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {

namespace {

// Buffer usages that need unordered access: read-write texel and storage
// buffers, fills and acceleration-structure storage and scratch.
constexpr std::uint32_t unordered_buffer_usage = buffer_usage::rw_texel_buffer_read |
                                                 buffer_usage::rw_texel_buffer_write |
                                                 buffer_usage::rw_storage_buffer | buffer_usage::fillable |
                                                 buffer_usage::acceleration_structure_storage |
                                                 buffer_usage::acceleration_structure_scratch_data;
static_assert(unordered_buffer_usage == 0x6d80);
constexpr std::uint32_t unordered_texture_usage =
    texture_usage::unordered_access_read | texture_usage::unordered_access_write | texture_usage::fillable;
static_assert(unordered_texture_usage == 0x418);
constexpr std::uint32_t acceleration_structure_usage = buffer_usage::acceleration_structure_storage |
                                                       buffer_usage::acceleration_structure_scratch_data |
                                                       buffer_usage::acceleration_structure_build_input_read;

memory_category buffer_category(std::uint32_t usage) {
    if (usage & buffer_usage::vertex) return memory_category::vertex_buffer;
    if (usage & buffer_usage::index) return memory_category::index_buffer;
    if (usage & buffer_usage::constant_buffer) return memory_category::constant_buffer;
    if (usage & buffer_usage::shader_binding_table) return memory_category::sbt_buffer;
    if (usage & acceleration_structure_usage) return memory_category::as_buffer;
    return memory_category::uav_buffer;
}

memory_category texture_category(std::uint32_t usage) {
    if (usage & texture_usage::depth_stencil_target) return memory_category::depth;
    if (usage & texture_usage::color_target) return memory_category::render_target;
    if (usage & texture_usage::unordered_access_write) return memory_category::uav;
    return memory_category::texture;
}

D3D12_RESOURCE_DESC legacy_desc(const D3D12_RESOURCE_DESC1& d) {
    return {d.Dimension, d.Alignment, d.Width, d.Height, d.DepthOrArraySize, d.MipLevels,
            d.Format,    d.SampleDesc, d.Layout, d.Flags};
}

D3D12_HEAP_PROPERTIES heap_properties(resource_memory memory) {
    return {native_heap_type(memory), D3D12_CPU_PAGE_PROPERTY_UNKNOWN, D3D12_MEMORY_POOL_UNKNOWN, 1, 1};
}

bool is_sampler_feedback(resource_format format) {
    return format == resource_format::sampler_feedback_min_mip_opaque ||
           format == resource_format::sampler_feedback_mip_region_used_opaque;
}

constexpr const char* memory_labels[] = {"vertex_buffer: ", "index_buffer: ", "constant_buffer: ", "uav_buffer: ",
                                         "sbt_buffer: ",    "as_buffer: ",    "texture: ",         "render_target: ",
                                         "depth: ",         "uav: "};

}  // namespace

ID3D12Resource* dx12_backend::native(buffer_handle buffer) const { return resource_at(m_resources, buffer.value); }
ID3D12Resource* dx12_backend::native(texture_handle texture) const { return resource_at(m_resources, texture.value); }

bool dx12_backend::is_valid(buffer_handle buffer) const {
    return buffer.value < m_resources.size() && m_resources[buffer.value].native;
}

bool dx12_backend::is_valid(texture_handle texture) const {
    return texture.value < m_resources.size() && m_resources[texture.value].native;
}

void dx12_backend::count_allocation(memory_category category, std::uint64_t requested, std::uint64_t allocated) {
    auto& s = m_memory[static_cast<std::size_t>(category)];
    ++s.count;
    s.requested += requested;
    s.allocated += allocated;
}

clear_descriptor_pair dx12_backend::take_clear_descriptors() {
    auto& visible = heap(heap_kind::gpu_resources);
    auto& cpu = heap(heap_kind::cpu_resources);
    const std::uint32_t v = visible.allocate_static(1);
    const std::uint32_t c = cpu.allocate_static(1);
    return {{visible.static_cpu_handle(v), visible.static_gpu_handle(v), visible.increment(), 1},
            {cpu.static_cpu_handle(c), cpu.static_gpu_handle(c), cpu.increment(), 1}};
}

void dx12_backend::update_memory_text(bool buffer_form) {
    if (!m_factory || m_factory->adapters().empty()) return;
    DXGI_QUERY_VIDEO_MEMORY_INFO info{};
    if (m_factory->adapters().front()->native()->QueryVideoMemoryInfo(0, DXGI_MEMORY_SEGMENT_GROUP_LOCAL, &info) < 0)
        return;
    const std::string budget = std::to_string(info.Budget / 1048576);
    const std::string usage = std::to_string(info.CurrentUsage / 1048576);
    m_memory_text = buffer_form ? "QueryVideoMemoryInfo:\nBudget: " + budget + " MB, CurrentUsage: " + usage + " MB\n"
                                : "QueryVideoMemoryInfo: Budget: " + budget + "CurrentUsage: " + usage + "\n";
}

buffer_handle dx12_backend::create_buffer(resource_memory memory, resource_state initial, const buffer_desc& desc,
                                          std::uint32_t, const subresource_data& data) {
    return create_buffer(memory, initial, desc, data);
}

buffer_handle dx12_backend::create_buffer(resource_memory memory, resource_state initial, const buffer_desc& desc,
                                          const subresource_data& data) {
    const bool has_data = data.data != nullptr && data.size != 0;
    // Copying more than the buffer holds would write past it.
    if (has_data && data.size > desc.size)
        VQ_GFX_THROW_ERROR("data.size <= desc.size", std::string("Initial data of " + std::to_string(data.size) +
                                                         " bytes does not fit a buffer of " +
                                                         std::to_string(desc.size) + " bytes").c_str());
    const D3D12_RESOURCE_DESC1 native_desc1{
        D3D12_RESOURCE_DIMENSION_BUFFER, 0, desc.size, 1, 1, 1, DXGI_FORMAT_UNKNOWN, {1, 0},
        D3D12_TEXTURE_LAYOUT_ROW_MAJOR,
        (desc.usage & unordered_buffer_usage) ? D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS : D3D12_RESOURCE_FLAG_NONE,
        {0, 0, 0}};
    const D3D12_RESOURCE_DESC native_desc = legacy_desc(native_desc1);
    const D3D12_HEAP_PROPERTIES heap_props = heap_properties(memory);

    D3D12_RESOURCE_STATES native_state = D3D12_RESOURCE_STATE_COMMON;
    if (heap_props.Type == D3D12_HEAP_TYPE_UPLOAD)
        native_state = D3D12_RESOURCE_STATE_GENERIC_READ;
    else if (heap_props.Type == D3D12_HEAP_TYPE_READBACK)
        // The only state a read-back heap allows.
        native_state = D3D12_RESOURCE_STATE_COPY_DEST;
    else if (native_resource_state(initial) == D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE)
        native_state = D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE;

    vq_platform::com_ptr<ID3D12Resource> resource;
    D3D12_RESOURCE_ALLOCATION_INFO allocation{};
    if (m_default_device.native8) {
        VQ_GFX_CHECK_HRESULT_MESSAGE(m_default_device.native8->CreateCommittedResource2( &heap_props, D3D12_HEAP_FLAG_NONE, &native_desc1, native_state, nullptr, nullptr, IID_PPV_ARGS(resource.receive())), "ID3D12Device8::CreateCommittedResource2 (Buffer)");
        allocation = m_default_device.native8->GetResourceAllocationInfo2(0, 1, &native_desc1, nullptr);
    } else {
        VQ_GFX_CHECK_HRESULT_MESSAGE(m_default_device.native->CreateCommittedResource( &heap_props, D3D12_HEAP_FLAG_NONE, &native_desc, native_state, nullptr, IID_PPV_ARGS(resource.receive())), "ID3D12Device::CreateCommittedResource (Buffer)");
        allocation = m_default_device.native->GetResourceAllocationInfo(0, 1, &native_desc);
    }
    check_debug_messages();

    // Initial data before the table entry, so that a failed copy leaves
    // nothing behind.
    if (has_data) {
        if (heap_props.Type == D3D12_HEAP_TYPE_UPLOAD) {
            ID3D12Resource* dest = resource.get();
            const D3D12_RANGE map_range{0, static_cast<SIZE_T>(desc.size)};
            std::uint8_t* upload_pointer = nullptr;
            VQ_GFX_CHECK_HRESULT(dest->Map(0, &map_range, reinterpret_cast<void**>(&upload_pointer)));
            std::memcpy(upload_pointer, data.data, data.size);
            dest->Unmap(0, nullptr);
        } else {
            m_upload_transfer->upload_buffer(resource.get(), native_state, data.data, data.size);
        }
    }

    const memory_category category = buffer_category(desc.usage);
    count_allocation(category, desc.size, allocation.SizeInBytes);
    const buffer_handle handle(m_resources.size());
    const D3D12_GPU_VIRTUAL_ADDRESS address = resource->GetGPUVirtualAddress();
    m_resources.push_back({std::move(resource), address});
    m_buffer_categories.resize(m_resources.size(), memory_category::count);
    m_buffer_categories[handle.value] = category;

    if (desc.usage & buffer_usage::fillable) {
        const clear_descriptor_pair pair = take_clear_descriptors();
        D3D12_UNORDERED_ACCESS_VIEW_DESC view{};
        view.Format = DXGI_FORMAT_R32_TYPELESS;
        view.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
        view.Buffer.FirstElement = 0;
        view.Buffer.NumElements = static_cast<UINT>(desc.size / 4);
        view.Buffer.StructureByteStride = 0;
        view.Buffer.CounterOffsetInBytes = 0;
        view.Buffer.Flags = D3D12_BUFFER_UAV_FLAG_RAW;
        ID3D12Resource* target = m_resources[handle.value].native.get();
        m_descriptor_cache->find_or_create_uav(target, view, pair.shader_visible.cpu);
        m_descriptor_cache->find_or_create_uav(target, view, pair.cpu_only.cpu);
        m_buffer_clear_descriptors[handle.value] = pair;
    }
    update_memory_text(true);
    return handle;
}

texture_handle dx12_backend::create_texture(resource_memory memory, resource_state initial, const texture_desc& desc,
                                            const subresource_data* data) {
    const bool depth_target = (desc.usage & texture_usage::depth_stencil_target) != 0;
    const bool color_target = (desc.usage & texture_usage::color_target) != 0;
    DXGI_FORMAT format = native_format(desc.format);
    // A depth buffer that is also sampled is typeless; its views and clear
    // value pick the typed formats.
    if (depth_target && (desc.usage & texture_usage::shader_resource)) {
        if (desc.format == resource_format::d16_unorm) format = DXGI_FORMAT_R16_TYPELESS;
        if (desc.format == resource_format::d32_sfloat) format = DXGI_FORMAT_R32_TYPELESS;
    }
    const std::uint32_t layers = std::max(desc.depth, desc.array_layers);
    std::uint32_t flag_bits = D3D12_RESOURCE_FLAG_NONE;
    if (desc.usage & unordered_texture_usage) flag_bits |= D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS;
    if (color_target) flag_bits |= D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    if (depth_target) flag_bits |= D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
    if (memory == resource_memory::shared_device) flag_bits |= D3D12_RESOURCE_FLAG_ALLOW_CROSS_ADAPTER;
    const auto flags = static_cast<D3D12_RESOURCE_FLAGS>(flag_bits);
    const D3D12_RESOURCE_DESC1 native_desc1{
        native_dimension(desc.dimension),
        0,
        desc.width,
        desc.height,
        static_cast<UINT16>(layers <= 1 ? 1 : layers),
        static_cast<UINT16>(desc.mip_levels),
        format,
        {1, 0},
        native_texture_layout(desc.data_layout),
        flags,
        {desc.feedback_region_width, desc.feedback_region_height, desc.feedback_region_depth}};
    const D3D12_RESOURCE_DESC native_desc = legacy_desc(native_desc1);
    const auto heap_flags = static_cast<D3D12_HEAP_FLAGS>(
        memory == resource_memory::shared_device ? D3D12_HEAP_FLAG_SHARED | D3D12_HEAP_FLAG_SHARED_CROSS_ADAPTER
                                                 : D3D12_HEAP_FLAG_NONE);
    const D3D12_HEAP_PROPERTIES heap_props = heap_properties(memory);
    const D3D12_RESOURCE_STATES native_state = native_resource_state(initial);

    const bool use_clear_value = color_target || depth_target;
    D3D12_CLEAR_VALUE clear_value{};
    clear_value.Format = native_format(desc.format);
    if (depth_target)
        clear_value.DepthStencil = {desc.clear_depth, desc.clear_stencil};
    else
        std::copy(desc.clear_color.begin(), desc.clear_color.end(), clear_value.Color);

    vq_platform::com_ptr<ID3D12Resource> native;
    D3D12_RESOURCE_ALLOCATION_INFO allocation{};
    if (m_default_device.native8) {
        VQ_GFX_CHECK_HRESULT_MESSAGE(m_default_device.native8->CreateCommittedResource2( &heap_props, heap_flags, &native_desc1, native_state, use_clear_value ? &clear_value : nullptr, nullptr, IID_PPV_ARGS(native.receive())), "ID3D12Device8::CreateCommittedResource2 (Texture)");
        allocation = m_default_device.native8->GetResourceAllocationInfo2(0, 1, &native_desc1, nullptr);
    } else {
        VQ_GFX_CHECK_HRESULT_MESSAGE(m_default_device.native->CreateCommittedResource( &heap_props, heap_flags, &native_desc, native_state, use_clear_value ? &clear_value : nullptr, IID_PPV_ARGS(native.receive())), "ID3D12Device8::CreateCommittedResource (Texture)");
        allocation = m_default_device.native->GetResourceAllocationInfo(0, 1, &native_desc);
    }
    check_debug_messages();

    if (data) {
        const D3D12_RESOURCE_DESC created = native->GetDesc();
        const std::uint32_t arrays =
            created.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D ? 1u : created.DepthOrArraySize;
        const std::uint32_t count = std::uint32_t{created.MipLevels} * arrays;
        m_upload_transfer->upload_texture(native.get(), created, native_state,
                                          std::vector<subresource_data>(data, data + count));
    }

    count_allocation(texture_category(desc.usage), 0, allocation.SizeInBytes);
    const texture_handle handle(m_resources.size());
    const D3D12_GPU_VIRTUAL_ADDRESS address = native->GetGPUVirtualAddress();
    m_resources.push_back({std::move(native), address});

    if (desc.usage & texture_usage::fillable) {
        std::vector<clear_descriptor_pair> pairs;
        ID3D12Resource* target = m_resources[handle.value].native.get();
        const bool feedback = desc.format == resource_format::sampler_feedback_min_mip_opaque ||
                              (desc.format == resource_format::sampler_feedback_mip_region_used_opaque &&
                               m_default_device.native8);
        if (feedback) {
            const clear_descriptor_pair pair = take_clear_descriptors();
            m_descriptor_cache->find_or_create_sampler_feedback_uav(nullptr, target, pair.shader_visible.cpu);
            m_descriptor_cache->find_or_create_sampler_feedback_uav(nullptr, target, pair.cpu_only.cpu);
            pairs.push_back(pair);
        } else if (!is_sampler_feedback(desc.format)) {
            for (std::uint32_t mip = 0; mip < std::max<std::uint32_t>(native_desc1.MipLevels, 1); ++mip) {
                const clear_descriptor_pair pair = take_clear_descriptors();
                m_descriptor_cache->write_texture_mip_uav(pair.shader_visible.cpu, m_resources, handle, desc.format,
                                                          mip);
                m_descriptor_cache->write_texture_mip_uav(pair.cpu_only.cpu, m_resources, handle, desc.format, mip);
                pairs.push_back(pair);
            }
        }
        m_texture_clear_descriptors[handle.value] = std::move(pairs);
    }
    update_memory_text(false);
    return handle;
}

void dx12_backend::destroy_buffers(std::uint32_t count, const buffer_handle* buffers) {
    for (std::uint32_t i = 0; i < count; ++i) {
        ID3D12Resource* resource = native(buffers[i]);
        const D3D12_RESOURCE_DESC desc = resource->GetDesc();
        const D3D12_RESOURCE_ALLOCATION_INFO allocation = m_default_device.native->GetResourceAllocationInfo(0, 1, &desc);
        // The category the buffer was counted in at its creation.
        auto& s = m_memory[static_cast<std::size_t>(m_buffer_categories[buffers[i].value])];
        s.count -= std::min<std::uint32_t>(s.count, 1);
        s.requested -= std::min(s.requested, desc.Width);
        s.allocated -= std::min(s.allocated, allocation.SizeInBytes);
        m_descriptor_cache->forget_resource(resource);
        m_resources[buffers[i].value] = {};
    }
}

void dx12_backend::destroy_textures(std::uint32_t count, const texture_handle* textures) {
    for (std::uint32_t i = 0; i < count; ++i) {
        ID3D12Resource* resource = native(textures[i]);
        m_descriptor_cache->forget_resource(resource);
        m_resources[textures[i].value] = {};
    }
}

void* dx12_backend::map(buffer_handle buffer) {
    ID3D12Resource* resource = native(buffer);
    void* address = nullptr;
    VQ_GFX_CHECK_HRESULT(resource->Map(0, nullptr, &address));
    return address;
}

void dx12_backend::unmap(buffer_handle buffer) { native(buffer)->Unmap(0, nullptr); }

texture_readback dx12_backend::read_texture(texture_handle texture, resource_state current,
                                            std::uint32_t subresource) {
    ID3D12Resource* resource = native(texture);
    m_work_manager->wait_all();
    texture_readback result =
        m_readback_transfer->readback_texture(resource, native_resource_state(current), subresource);
    return result;
}

std::vector<std::uint8_t> dx12_backend::read_buffer(buffer_handle buffer, resource_state current,
                                                    std::uint64_t offset, std::uint64_t size) {
    ID3D12Resource* resource = native(buffer);
    m_work_manager->wait_all();
    return m_readback_transfer->readback_buffer(resource, native_resource_state(current), offset, size);
}

const clear_descriptor_pair* dx12_backend::buffer_clear_descriptor(buffer_handle buffer) const {
    const auto found = m_buffer_clear_descriptors.find(buffer.value);
    return found == m_buffer_clear_descriptors.end() ? nullptr : &found->second;
}

const std::vector<clear_descriptor_pair>* dx12_backend::texture_clear_descriptors(texture_handle texture) const {
    const auto found = m_texture_clear_descriptors.find(texture.value);
    return found == m_texture_clear_descriptors.end() ? nullptr : &found->second;
}

std::string dx12_backend::memory_report() const {
    std::string report;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < m_memory.size(); ++i) {
        report += std::string(memory_labels[i]) + std::to_string(m_memory[i].count) + ", " +
                  std::to_string(m_memory[i].allocated / 1048576) + " MB\n";
        total += m_memory[i].allocated;
    }
    report += "Total: " + std::to_string(total / 1048576) + " MB\n\n";
    report += m_memory_text + "\n";
    return report;
}

}  // namespace vq_gfx::dx12
