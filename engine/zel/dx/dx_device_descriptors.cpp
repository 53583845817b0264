// The device's descriptor tables: every table is a range of one of the
// device's heaps, written with the same views on every node's heap. Entry
// indices are checked against the table, so a wrong index is an error
// rather than a write into a neighbouring table.
#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/native_utility.hpp"
#include "engine/zel/dx/write_unordered_access_views.hpp"

namespace zel::graphics::dx {
namespace {

D3D12_CPU_DESCRIPTOR_HANDLE cpu(const native_descriptor_table& table, std::size_t node, std::int32_t index) {
    return {static_cast<SIZE_T>(table.cpu_handle(node, index))};
}

void check_entry(const native_descriptor_table& table, std::int32_t index) {
    ZEL_GRAPHICS_CHECK_MESSAGE(index >= 0 && index < table.count, "Descriptor table entry out of range.");
}

}  // namespace

native_descriptor_table dx_device::create_depth_stencil_view(const native_resource& resource,
                                                             const depth_stencil_view_desc& desc) {
    native_descriptor_table table = m_depth_stencil_heap->allocate(1);
    const D3D12_DEPTH_STENCIL_VIEW_DESC native = native_depth_stencil_view_desc(desc);
    for (std::size_t j = 0; j < static_cast<std::size_t>(m_afr.node_count); ++j)
        m_native.device->CreateDepthStencilView(node_resource(resource, j), &native, cpu(table, j, 0));
    return table;
}

native_descriptor_table dx_device::create_sampler_table(std::int32_t count, const sampler_desc* samplers) {
    native_descriptor_table table = m_sampler_heap->allocate(count);
    for (std::int32_t k = 0; k < count; ++k) write_sampler_table_entry(table, k, samplers[k]);
    return table;
}

void dx_device::destroy_sampler_table(const native_descriptor_table& table) { m_sampler_heap->release(table); }

native_descriptor_table dx_device::allocate_resource_table(std::int32_t count) {
    return m_resource_heap->allocate(count);
}

native_descriptor_table dx_device::create_resource_table(std::int32_t count, const native_resource* resources,
                                                         const resource_view_desc* views) {
    native_descriptor_table table = m_resource_heap->allocate(count);
    for (std::int32_t k = 0; k < count; ++k) write_resource_table_entry(table, k, resources[k], views[k]);
    return table;
}

void dx_device::destroy_resource_table(const native_descriptor_table& table) { m_resource_heap->release(table); }

std::unique_ptr<native_framebuffer> dx_device::allocate_framebuffer(std::int32_t render_target_count, bool depth) {
    auto framebuffer = std::make_unique<native_framebuffer>();
    framebuffer->render_targets = m_render_target_heap->allocate(render_target_count);
    if (depth) framebuffer->depth_stencil = m_depth_stencil_heap->allocate(1);
    return framebuffer;
}

std::unique_ptr<native_framebuffer> dx_device::create_framebuffer(std::int32_t count, const native_resource* targets,
                                                                  const render_target_view_desc* target_views,
                                                                  const native_resource* depth,
                                                                  const depth_stencil_view_desc* depth_view) {
    auto framebuffer = std::make_unique<native_framebuffer>();
    if (count > 0) {
        framebuffer->render_targets = m_render_target_heap->allocate(count);
        for (std::int32_t k = 0; k < count; ++k) write_framebuffer_target(*framebuffer, k, targets[k], target_views[k]);
    }
    if (depth_view) {
        framebuffer->depth_stencil = m_depth_stencil_heap->allocate(1);
        write_framebuffer_depth(*framebuffer, depth ? *depth : native_resource{}, *depth_view);
    }
    return framebuffer;
}

void dx_device::destroy_framebuffer(std::unique_ptr<native_framebuffer> framebuffer) {
    if (!framebuffer) return;
    if (framebuffer->render_targets.count != 0) m_render_target_heap->release(framebuffer->render_targets);
    if (framebuffer->depth_stencil.count != 0) m_depth_stencil_heap->release(framebuffer->depth_stencil);
}

native_unordered_table dx_device::allocate_unordered_target_table(std::int32_t count) {
    native_unordered_table table;
    table.table = m_resource_heap->allocate(count);
    try {
        table.staging_cpu_handles = m_staging_resource_heap->allocate(count).cpu_handles;
    } catch (...) {
        m_resource_heap->release(table.table);
        throw;
    }
    return table;
}

native_unordered_table dx_device::create_unordered_target_table(std::int32_t count, const native_resource* resources,
                                                                const native_resource* counters,
                                                                const unordered_view_desc* views) {
    native_unordered_table table = allocate_unordered_target_table(count);
    write_unordered_access_views(table, 0, count, resources, counters, views);
    return table;
}

void dx_device::destroy_unordered_target_table(const native_unordered_table& table) {
    m_resource_heap->release(table.table);
    native_descriptor_table staging;
    staging.count = table.table.count;
    m_staging_resource_heap->release(staging);
}

void dx_device::write_unordered_access_views(native_unordered_table& table, std::int32_t first_index,
                                             std::int32_t count, const native_resource* resources,
                                             const native_resource* counters, const unordered_view_desc* views) {
    if (count <= 0) return;
    dx::write_unordered_access_views(m_native.device.get(), m_afr.node_count, table, first_index,
                                     static_cast<std::uint32_t>(count), resources, counters, views);
}

void dx_device::write_resource_table_entry(native_descriptor_table& table, std::int32_t index,
                                           const native_resource& resource, const resource_view_desc& view) {
    check_entry(table, index);
    const D3D12_SHADER_RESOURCE_VIEW_DESC native = native_shader_resource_view_desc(view);
    for (std::size_t j = 0; j < static_cast<std::size_t>(m_afr.node_count); ++j)
        m_native.device->CreateShaderResourceView(node_resource(resource, j), &native, cpu(table, j, index));
}

void dx_device::write_framebuffer_target(native_framebuffer& framebuffer, std::int32_t index,
                                         const native_resource& resource, const render_target_view_desc& view) {
    check_entry(framebuffer.render_targets, index);
    const D3D12_RENDER_TARGET_VIEW_DESC native = native_render_target_view_desc(view);
    for (std::size_t j = 0; j < static_cast<std::size_t>(m_afr.node_count); ++j)
        m_native.device->CreateRenderTargetView(node_resource(resource, j), &native,
                                                cpu(framebuffer.render_targets, j, index));
}

void dx_device::copy_framebuffer_depth(native_framebuffer& framebuffer, const native_descriptor_table& depth) {
    check_entry(framebuffer.depth_stencil, 0);
    check_entry(depth, 0);
    for (std::size_t j = 0; j < static_cast<std::size_t>(m_afr.node_count); ++j) {
        const D3D12_CPU_DESCRIPTOR_HANDLE destination = cpu(framebuffer.depth_stencil, j, 0);
        const D3D12_CPU_DESCRIPTOR_HANDLE source = cpu(depth, j, 0);
        const UINT one = 1;
        m_native.device->CopyDescriptors(1, &destination, &one, 1, &source, &one, D3D12_DESCRIPTOR_HEAP_TYPE_DSV);
    }
}

void dx_device::write_framebuffer_depth(native_framebuffer& framebuffer, const native_resource& resource,
                                        const depth_stencil_view_desc& view) {
    check_entry(framebuffer.depth_stencil, 0);
    const D3D12_DEPTH_STENCIL_VIEW_DESC native = native_depth_stencil_view_desc(view);
    for (std::size_t j = 0; j < static_cast<std::size_t>(m_afr.node_count); ++j)
        m_native.device->CreateDepthStencilView(node_resource(resource, j), &native,
                                                cpu(framebuffer.depth_stencil, j, 0));
}

void dx_device::write_sampler_table_entry(native_descriptor_table& table, std::int32_t index,
                                          const sampler_desc& sampler) {
    check_entry(table, index);
    const D3D12_SAMPLER_DESC native = native_sampler_desc(sampler);
    for (std::size_t j = 0; j < static_cast<std::size_t>(m_afr.node_count); ++j)
        m_native.device->CreateSampler(&native, cpu(table, j, index));
}

void dx_device::write_unordered_target_table_entry(native_unordered_table& table, std::int32_t index,
                                                   const native_resource& resource, const native_resource* counter,
                                                   const unordered_view_desc& view) {
    check_entry(table.table, index);
    write_unordered_access_views(table, index, 1, &resource, counter, &view);
}

}  // namespace zel::graphics::dx
