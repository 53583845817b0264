#include "engine/zel/dx/dx_resource_factory.hpp"

#include <algorithm>

#include <boost/filesystem/path.hpp>

#include "engine/zel/dx/dds_texture_loader.hpp"
#include "engine/zel/dx/dx_command_queue.hpp"
#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/native_utility.hpp"
#include "engine/zel/dx/readback_texture.hpp"
#include "engine/zel/dx/wic_texture_loader.hpp"
#include "engine/zel/exceptions/context.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/stream_contents.hpp"
#include "platform/win32/win32.hpp"

namespace zel::graphics::dx {
namespace {

// Both shader-resource states: what a loaded texture is read in.
constexpr resource_state shader_resource_states = 192;
constexpr resource_memory device_memory = 1;
constexpr resource_memory heap_memory = 4;
// Heaps that hold only textures which are neither targets nor depth.
constexpr std::uint32_t texture_only_heap_flags = 0x44;

}  // namespace

dx_resource_factory::dx_resource_factory(dx_device& device) : resource_factory(device), m_device(&device) {}

dx_resource_factory::~dx_resource_factory() {
    for (auto& readback : m_readback) readback.reset();
    m_input_layouts.clear();
}

const graphics::input_layout* dx_resource_factory::input_layout(const input_layout_desc& desc) {
    auto [entry, inserted] = m_input_layouts.try_emplace(desc.m_hash, input_layout_entry{desc, nullptr});
    if (!entry->second.layout) entry->second.layout = m_device->create_input_layout(desc);
    return entry->second.layout.get();
}

std::shared_ptr<texture> dx_resource_factory::load_texture(const std::string& path, std::int32_t mip_lod,
                                                           bool own_heap) {
    file_input_stream in(path);
    const stream_contents contents = read_stream_contents(in);

    std::unique_ptr<resource_heap> heap;
    const texture_creation_function create = [&](const texture_desc& desc,
                                                 const subresource_data* data) -> native_texture {
        if (!own_heap)
            return m_device->create_texture(-1, 0, device_memory, desc, shader_resource_states, resource_clear_value{},
                                            data);
        const D3D12_RESOURCE_DESC native = native_texture_desc(desc);
        const D3D12_RESOURCE_ALLOCATION_INFO info =
            m_device->native()->GetResourceAllocationInfo(m_device->all_nodes_mask(), 1, &native);
        heap.reset();
        heap = std::make_unique<resource_heap>(*m_device,
                                               resource_heap_desc{heap_memory, info.SizeInBytes, 0, texture_only_heap_flags, true});
        return m_device->create_texture(heap->native(), 0, desc, shader_resource_states, resource_clear_value{}, data);
    };

    texture_desc desc;
    native_texture native;
    if (boost::filesystem::path(path).extension() == ".dds")
        native = create_dds_texture_from_memory(create, &desc, contents.data.get(), contents.size,
                                                static_cast<std::uint64_t>(std::max(mip_lod, 0)), own_heap);
    else
        native = create_wic_texture_from_memory(create, &desc, contents.data.get(), contents.size);
    // The loaders give an empty texture for files they cannot read at all;
    // a texture object around no resource would fail on first use instead.
    if (native.empty()) {
        graphics_error error("The texture file could not be decoded.");
        error.add_context(std::make_shared<exceptions::file_path_context>(path));
        throw error;
    }
    if (heap) return std::make_shared<texture>(std::move(heap), desc, native);
    return std::make_shared<texture>(*m_device, desc, native);
}

void dx_resource_factory::save_texture(const texture& texture, resource_state current_state, image_file_format format,
                                       const std::string& path) {
    const std::int32_t node = m_device->afr().current_node;
    auto& readback = m_readback.at(static_cast<std::size_t>(node));
    if (!readback)
        readback = std::make_unique<dx_readback_texture>(
            m_device->native(), m_device->main_dx_command_queue().native(node), node);
    readback->save(static_cast<ID3D12Resource*>(texture.native().afr_data(static_cast<std::size_t>(node))),
                   static_cast<D3D12_RESOURCE_STATES>(current_state), format, platform::win32::widen(path));
}

}  // namespace zel::graphics::dx
