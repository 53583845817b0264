// Descriptor heaps: each takes a range of a process-wide handle space, so a
// CPU handle finds its heap and slot again. Writes are bounds-checked: a
// handle that names no slot of a heap of the right type writes nothing and
// is counted instead of corrupting a neighbour.
#include <map>

#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/d3d12/view_checks.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d12 {
namespace {

struct handle_space {
    std::mutex lock;
    std::map<SIZE_T, standin_descriptor_heap*> heaps;
    SIZE_T next_cpu = 0x100000;
    UINT64 next_gpu = 0x1000000000000;
    std::uint64_t invalid_writes = 0;
};

handle_space& handles() {
    static handle_space space;
    return space;
}

// Heaps are spaced so that one past a heap's end never lands in the next.
UINT64 reserved_span(UINT count, UINT increment) {
    return ((UINT64{count} * increment + 0xFFFF) & ~UINT64{0xFFFF}) + 0x10000;
}

struct slot_ref {
    std::unordered_map<UINT, descriptor_record>* slots = nullptr;
    UINT index = 0;
};

// The slot a handle names in a live heap of `type`; empty when none. Called
// under the space's lock.
slot_ref slot_of(handle_space& space, SIZE_T handle, D3D12_DESCRIPTOR_HEAP_TYPE type) {
    auto it = space.heaps.upper_bound(handle);
    if (it == space.heaps.begin()) return {};
    standin_descriptor_heap* heap = (--it)->second;
    const D3D12_DESCRIPTOR_HEAP_DESC desc = heap->GetDesc();
    const SIZE_T offset = handle - it->first;
    if (desc.Type != type || offset % heap->increment() != 0) return {};
    const SIZE_T index = offset / heap->increment();
    if (index >= desc.NumDescriptors) return {};
    return {&heap->slots(), static_cast<UINT>(index)};
}

D3D12_DESCRIPTOR_HEAP_TYPE heap_type_of(descriptor_record::kind_type kind) {
    switch (kind) {
        case descriptor_record::render_target: return D3D12_DESCRIPTOR_HEAP_TYPE_RTV;
        case descriptor_record::depth_stencil: return D3D12_DESCRIPTOR_HEAP_TYPE_DSV;
        case descriptor_record::sampler: return D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER;
        default: return D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV;
    }
}

const char* heap_type_name(D3D12_DESCRIPTOR_HEAP_TYPE type) {
    switch (type) {
        case D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV: return "CBV_SRV_UAV";
        case D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER: return "SAMPLER";
        case D3D12_DESCRIPTOR_HEAP_TYPE_RTV: return "RTV";
        case D3D12_DESCRIPTOR_HEAP_TYPE_DSV: return "DSV";
        default: return "unknown";
    }
}

// Records one view in the slot `destination` names.
template <class Desc>
void write_view(descriptor_record::kind_type kind, ID3D12Resource* resource, ID3D12Resource* counter,
                const Desc* desc, Desc descriptor_record::*field, D3D12_CPU_DESCRIPTOR_HANDLE destination) {
    descriptor_record r;
    r.kind = kind;
    r.resource = resource;
    r.counter = counter;
    r.has_desc = desc != nullptr;
    if (desc) r.*field = *desc;
    descriptor_registry::write(destination, heap_type_of(kind), r);
}

}  // namespace

UINT descriptor_increment(D3D12_DESCRIPTOR_HEAP_TYPE type) {
    // Distinct per type, so code that uses one type's increment for another
    // heap lands between slots and is caught.
    switch (type) {
        case D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV: return 32;
        case D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER: return 16;
        case D3D12_DESCRIPTOR_HEAP_TYPE_RTV: return 24;
        case D3D12_DESCRIPTOR_HEAP_TYPE_DSV: return 8;
        default: return 0;
    }
}

standin_descriptor_heap::standin_descriptor_heap(const D3D12_DESCRIPTOR_HEAP_DESC& desc, UINT increment)
    : desc_(desc), increment_(increment), cpu_start_(0), gpu_start_(0) {
    descriptor_registry::add(this);
}

standin_descriptor_heap::~standin_descriptor_heap() { descriptor_registry::remove(this); }

HRESULT standin_descriptor_heap::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12DescriptorHeap, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object>(this, riid, object);
}

void descriptor_registry::add(standin_descriptor_heap* heap) {
    auto& space = handles();
    std::lock_guard guard(space.lock);
    const UINT64 span = reserved_span(heap->desc_.NumDescriptors, heap->increment_);
    heap->cpu_start_ = space.next_cpu;
    space.next_cpu += span;
    if (heap->desc_.Flags & D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE) {
        heap->gpu_start_ = space.next_gpu;
        space.next_gpu += span;
    }
    space.heaps[heap->cpu_start_] = heap;
}

void descriptor_registry::remove(standin_descriptor_heap* heap) {
    auto& space = handles();
    std::lock_guard guard(space.lock);
    space.heaps.erase(heap->cpu_start_);
}

void descriptor_registry::write(D3D12_CPU_DESCRIPTOR_HANDLE handle, D3D12_DESCRIPTOR_HEAP_TYPE type,
                                const descriptor_record& record) {
    auto& space = handles();
    std::lock_guard guard(space.lock);
    const slot_ref slot = slot_of(space, handle.ptr, type);
    if (!slot.slots) {
        ++space.invalid_writes;
        return;
    }
    (*slot.slots)[slot.index] = record;
}

void descriptor_registry::copy(D3D12_CPU_DESCRIPTOR_HANDLE destination, D3D12_CPU_DESCRIPTOR_HANDLE source, UINT count,
                               D3D12_DESCRIPTOR_HEAP_TYPE type) {
    auto& space = handles();
    std::lock_guard guard(space.lock);
    const UINT increment = descriptor_increment(type);
    for (UINT i = 0; i < count; ++i) {
        const slot_ref from = slot_of(space, source.ptr + SIZE_T{i} * increment, type);
        const slot_ref to = slot_of(space, destination.ptr + SIZE_T{i} * increment, type);
        if (!from.slots || !to.slots) {
            ++space.invalid_writes;
            continue;
        }
        auto it = from.slots->find(from.index);
        if (it == from.slots->end())
            to.slots->erase(to.index);
        else
            (*to.slots)[to.index] = it->second;
    }
}

std::optional<descriptor_record> descriptor_at(D3D12_CPU_DESCRIPTOR_HANDLE handle) {
    auto& space = handles();
    std::lock_guard guard(space.lock);
    for (int type = 0; type < D3D12_DESCRIPTOR_HEAP_TYPE_NUM_TYPES; ++type) {
        const slot_ref slot = slot_of(space, handle.ptr, static_cast<D3D12_DESCRIPTOR_HEAP_TYPE>(type));
        if (!slot.slots) continue;
        auto it = slot.slots->find(slot.index);
        if (it == slot.slots->end()) return std::nullopt;
        return it->second;
    }
    return std::nullopt;
}

std::uint64_t invalid_descriptor_writes() {
    auto& space = handles();
    std::lock_guard guard(space.lock);
    return space.invalid_writes;
}

HRESULT standin_device::CreateDescriptorHeap(const D3D12_DESCRIPTOR_HEAP_DESC* desc, REFIID riid, void** heap) {
    if (auto f = platform::take_fault("ID3D12Device::CreateDescriptorHeap")) return static_cast<HRESULT>(*f);
    if (!desc || !heap) return E_INVALIDARG;
    *heap = nullptr;
    if (descriptor_increment(desc->Type) == 0 || desc->NumDescriptors == 0 ||
        !valid_creation_mask(desc->NodeMask, adapter_.node_count))
        return E_INVALIDARG;
    // Only resource-view and sampler heaps can be shader-visible.
    const bool visible = desc->Flags & D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE;
    if (visible && desc->Type != D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV && desc->Type != D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER)
        return E_INVALIDARG;
    trace_call(std::string("ID3D12Device::CreateDescriptorHeap(") + heap_type_name(desc->Type) + ", " +
               std::to_string(desc->NumDescriptors) + ", " + (visible ? "shader-visible" : "not shader-visible") +
               ", node mask " + std::to_string(desc->NodeMask) + ")");
    return hand_out(new standin_descriptor_heap(*desc, descriptor_increment(desc->Type)), riid, heap);
}

UINT standin_device::GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE type) {
    return descriptor_increment(type);
}

void standin_device::CreateShaderResourceView(ID3D12Resource* resource, const D3D12_SHADER_RESOURCE_VIEW_DESC* desc,
                                              D3D12_CPU_DESCRIPTOR_HANDLE destination) {
    if (const std::string reason = check_view(resource, desc); !reason.empty())
        report_invalid_view("CreateShaderResourceView", resource, reason);
    write_view(descriptor_record::shader_resource, resource, nullptr, desc, &descriptor_record::srv, destination);
}

void standin_device::CreateUnorderedAccessView(ID3D12Resource* resource, ID3D12Resource* counter,
                                               const D3D12_UNORDERED_ACCESS_VIEW_DESC* desc,
                                               D3D12_CPU_DESCRIPTOR_HANDLE destination) {
    if (const std::string reason = check_view(resource, desc); !reason.empty())
        report_invalid_view("CreateUnorderedAccessView", resource, reason);
    write_view(descriptor_record::unordered_access, resource, counter, desc, &descriptor_record::uav, destination);
}

void standin_device::CreateRenderTargetView(ID3D12Resource* resource, const D3D12_RENDER_TARGET_VIEW_DESC* desc,
                                            D3D12_CPU_DESCRIPTOR_HANDLE destination) {
    if (const std::string reason = check_view(resource, desc); !reason.empty())
        report_invalid_view("CreateRenderTargetView", resource, reason);
    write_view(descriptor_record::render_target, resource, nullptr, desc, &descriptor_record::rtv, destination);
}

void standin_device::CreateDepthStencilView(ID3D12Resource* resource, const D3D12_DEPTH_STENCIL_VIEW_DESC* desc,
                                            D3D12_CPU_DESCRIPTOR_HANDLE destination) {
    if (const std::string reason = check_view(resource, desc); !reason.empty())
        report_invalid_view("CreateDepthStencilView", resource, reason);
    write_view(descriptor_record::depth_stencil, resource, nullptr, desc, &descriptor_record::dsv, destination);
}

void standin_device::CreateSampler(const D3D12_SAMPLER_DESC* desc, D3D12_CPU_DESCRIPTOR_HANDLE destination) {
    write_view(descriptor_record::sampler, nullptr, nullptr, desc, &descriptor_record::sampler_desc, destination);
}

void standin_device::CopyDescriptors(UINT dest_range_count, const D3D12_CPU_DESCRIPTOR_HANDLE* dest_starts,
                                     const UINT* dest_sizes, UINT source_range_count,
                                     const D3D12_CPU_DESCRIPTOR_HANDLE* source_starts, const UINT* source_sizes,
                                     D3D12_DESCRIPTOR_HEAP_TYPE type) {
    // Walks both range lists in step, one descriptor at a time; a null size
    // list means ranges of one descriptor.
    UINT d = 0, s = 0, d_done = 0, s_done = 0;
    const UINT increment = descriptor_increment(type);
    while (d < dest_range_count && s < source_range_count) {
        const UINT d_size = dest_sizes ? dest_sizes[d] : 1;
        const UINT s_size = source_sizes ? source_sizes[s] : 1;
        if (d_done == d_size) {
            ++d;
            d_done = 0;
            continue;
        }
        if (s_done == s_size) {
            ++s;
            s_done = 0;
            continue;
        }
        descriptor_registry::copy({dest_starts[d].ptr + SIZE_T{d_done} * increment},
                                  {source_starts[s].ptr + SIZE_T{s_done} * increment}, 1, type);
        ++d_done;
        ++s_done;
    }
}

void standin_device::CopyDescriptorsSimple(UINT count, D3D12_CPU_DESCRIPTOR_HANDLE dest_start,
                                           D3D12_CPU_DESCRIPTOR_HANDLE source_start, D3D12_DESCRIPTOR_HEAP_TYPE type) {
    descriptor_registry::copy(dest_start, source_start, count, type);
}

}  // namespace platform::d3d12
