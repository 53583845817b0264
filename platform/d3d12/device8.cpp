// What the newer device interfaces add: resources from the extended
// description, their allocation sizes, constant-buffer views and the views
// of sampler-feedback maps.
#include <algorithm>

#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d12 {
namespace {

// The mip region only shapes how a feedback map records; the stand-in keeps
// the plain description.
D3D12_RESOURCE_DESC plain_desc(const D3D12_RESOURCE_DESC1& d) {
    return {d.Dimension, d.Alignment, d.Width, d.Height, d.DepthOrArraySize, d.MipLevels, d.Format, d.SampleDesc,
            d.Layout, d.Flags};
}

}  // namespace

HRESULT standin_device::CreateCommittedResource2(const D3D12_HEAP_PROPERTIES* heap_properties,
                                                 D3D12_HEAP_FLAGS heap_flags, const D3D12_RESOURCE_DESC1* desc,
                                                 D3D12_RESOURCE_STATES initial_state,
                                                 const D3D12_CLEAR_VALUE* clear_value,
                                                 ID3D12ProtectedResourceSession* session, REFIID riid,
                                                 void** resource) {
    if (auto f = platform::take_fault("ID3D12Device8::CreateCommittedResource2")) return static_cast<HRESULT>(*f);
    if (!desc || !resource || session) return E_INVALIDARG;
    trace_call("ID3D12Device8::CreateCommittedResource2");
    const D3D12_RESOURCE_DESC plain = plain_desc(*desc);
    return CreateCommittedResource(heap_properties, heap_flags, &plain, initial_state, clear_value, riid, resource);
}

D3D12_RESOURCE_ALLOCATION_INFO standin_device::GetResourceAllocationInfo2(UINT visible_mask, UINT desc_count,
                                                                          const D3D12_RESOURCE_DESC1* descs,
                                                                          D3D12_RESOURCE_ALLOCATION_INFO1* infos) {
    D3D12_RESOURCE_ALLOCATION_INFO total{0, D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT};
    for (UINT i = 0; descs && i < desc_count; ++i) {
        const D3D12_RESOURCE_DESC plain = plain_desc(descs[i]);
        const D3D12_RESOURCE_ALLOCATION_INFO one = GetResourceAllocationInfo(visible_mask, 1, &plain);
        // What cannot be laid out reads as all ones, as on the platform.
        if (one.SizeInBytes == ~UINT64{0}) {
            if (infos) infos[i] = {~UINT64{0}, one.Alignment, ~UINT64{0}};
            return {~UINT64{0}, total.Alignment};
        }
        const UINT64 offset = align_up(total.SizeInBytes, one.Alignment);
        if (infos) infos[i] = {offset, one.Alignment, one.SizeInBytes};
        total.SizeInBytes = offset + one.SizeInBytes;
        total.Alignment = std::max(total.Alignment, one.Alignment);
    }
    return total;
}

void standin_device::CreateConstantBufferView(const D3D12_CONSTANT_BUFFER_VIEW_DESC* desc,
                                              D3D12_CPU_DESCRIPTOR_HANDLE destination) {
    descriptor_record r;
    r.kind = descriptor_record::constant_buffer;
    r.has_desc = desc != nullptr;
    if (desc) {
        r.cbv = *desc;
        r.resource = resolve_gpu_address(desc->BufferLocation).resource;
    }
    descriptor_registry::write(destination, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, r);
}

void standin_device::CreateSamplerFeedbackUnorderedAccessView(ID3D12Resource* targeted, ID3D12Resource* feedback,
                                                              D3D12_CPU_DESCRIPTOR_HANDLE destination) {
    descriptor_record r;
    r.kind = descriptor_record::sampler_feedback;
    r.resource = feedback;
    r.targeted = targeted;
    descriptor_registry::write(destination, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, r);
}

}  // namespace platform::d3d12
