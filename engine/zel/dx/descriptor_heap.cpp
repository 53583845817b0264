#include "engine/zel/dx/descriptor_heap.hpp"

#include <string>

#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/dx_errors.hpp"

namespace zel::graphics::dx {
namespace {

const char* heap_type_name(D3D12_DESCRIPTOR_HEAP_TYPE type) {
    switch (type) {
        case D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV: return "CBV_SRV_UAV";
        case D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER: return "SAMPLER";
        case D3D12_DESCRIPTOR_HEAP_TYPE_RTV: return "RTV";
        case D3D12_DESCRIPTOR_HEAP_TYPE_DSV: return "DSV";
        default: return "unknown";
    }
}

}  // namespace

descriptor_heap::descriptor_heap(const dx_device& device, D3D12_DESCRIPTOR_HEAP_TYPE type, std::uint32_t capacity,
                                 bool shader_visible)
    : afr_(&device.afr_state_ref()),
      type_(type),
      cpu_start_(afr_),
      gpu_start_(afr_),
      increment_(0),
      capacity_(capacity),
      shader_visible_(shader_visible) {
    for (std::int32_t i = 0; i < afr_->node_count; ++i) {
        D3D12_DESCRIPTOR_HEAP_DESC desc{};
        desc.Type = type;
        desc.NumDescriptors = capacity;
        desc.Flags = shader_visible ? D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE : D3D12_DESCRIPTOR_HEAP_FLAG_NONE;
        desc.NodeMask = 1u << i;
        ZEL_DX_CALL(device.native()->CreateDescriptorHeap( &desc, IID_PPV_ARGS(m_native[i].receive())));
        cpu_start_.push_back(m_native[i]->GetCPUDescriptorHandleForHeapStart().ptr);
        gpu_start_.push_back(m_native[i]->GetGPUDescriptorHandleForHeapStart().ptr);
    }
    increment_ = device.native()->GetDescriptorHandleIncrementSize(type);
}

native_descriptor_table descriptor_heap::allocate(std::int32_t count) {
    ZEL_GRAPHICS_CHECK_MESSAGE(count >= 0, "A descriptor table cannot have a negative size.");
    // Claims the range only when it fits, so a refused request leaves the
    // heap usable for smaller ones.
    std::int32_t first = next_.load();
    do {
        if (static_cast<std::int64_t>(first) + count > static_cast<std::int64_t>(capacity_))
            throw graphics_error(std::string("Descriptor heap ") + heap_type_name(type_) + " is out of descriptors: " +
                                 std::to_string(count) + " requested, " + std::to_string(capacity_ - first) +
                                 " of " + std::to_string(capacity_) + " left.");
    } while (!next_.compare_exchange_weak(first, first + count));
    in_use_.fetch_add(count);

    native_descriptor_table table;
    table.cpu_handles = afr_set<std::uint64_t>(afr_);
    table.gpu_handles = afr_set<std::uint64_t>(afr_);
    for (std::size_t i = 0; i < cpu_start_.size(); ++i) {
        const std::uint64_t offset = static_cast<std::uint64_t>(first) * increment_;
        table.cpu_handles.push_back(cpu_start_.afr_data(i) + offset);
        table.gpu_handles.push_back(gpu_start_.afr_data(i) + offset);
    }
    table.increment = static_cast<std::int32_t>(increment_);
    table.count = count;
    table.first = static_cast<std::uint32_t>(first);
    return table;
}

void descriptor_heap::release(const native_descriptor_table& table) { in_use_.fetch_sub(table.count); }

}  // namespace zel::graphics::dx
