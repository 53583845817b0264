// Query heaps, command signatures, the power state and what tests read
// back about objects.
#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d12 {

HRESULT standin_query_heap::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12QueryHeap, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object>(this, riid, object);
}

standin_command_signature::standin_command_signature(const D3D12_COMMAND_SIGNATURE_DESC& desc)
    : desc_(desc), arguments_(desc.pArgumentDescs, desc.pArgumentDescs + desc.NumArgumentDescs) {
    desc_.pArgumentDescs = arguments_.data();
}

HRESULT standin_command_signature::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12CommandSignature, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object>(this, riid, object);
}

D3D12_COMMAND_SIGNATURE_DESC standin_command_signature::desc() const { return desc_; }

HRESULT standin_device::CreateQueryHeap(const D3D12_QUERY_HEAP_DESC* desc, REFIID riid, void** heap) {
    if (auto f = platform::take_fault("ID3D12Device::CreateQueryHeap")) return static_cast<HRESULT>(*f);
    if (!desc || !heap) return E_INVALIDARG;
    *heap = nullptr;
    if (desc->Count == 0 || desc->Type < D3D12_QUERY_HEAP_TYPE_OCCLUSION ||
        desc->Type > D3D12_QUERY_HEAP_TYPE_SO_STATISTICS || !valid_creation_mask(desc->NodeMask, adapter_.node_count))
        return E_INVALIDARG;
    trace_call("ID3D12Device::CreateQueryHeap(type " + std::to_string(desc->Type) + ", " +
               std::to_string(desc->Count) + " queries, node mask " + std::to_string(desc->NodeMask) + ")");
    return hand_out(new standin_query_heap(*desc), riid, heap);
}

HRESULT standin_device::CreateCommandSignature(const D3D12_COMMAND_SIGNATURE_DESC* desc, ID3D12RootSignature*,
                                               REFIID riid, void** signature) {
    if (auto f = platform::take_fault("ID3D12Device::CreateCommandSignature")) return static_cast<HRESULT>(*f);
    if (!desc || !signature) return E_INVALIDARG;
    *signature = nullptr;
    if (desc->NumArgumentDescs == 0 || !desc->pArgumentDescs || desc->NodeMask >= (1u << adapter_.node_count))
        return E_INVALIDARG;
    trace_call("ID3D12Device::CreateCommandSignature(stride " + std::to_string(desc->ByteStride) + ", " +
               std::to_string(desc->NumArgumentDescs) + " arguments)");
    return hand_out(new standin_command_signature(*desc), riid, signature);
}

HRESULT standin_device::SetStablePowerState(BOOL enable) {
    if (auto f = platform::take_fault("ID3D12Device::SetStablePowerState")) return static_cast<HRESULT>(*f);
    stable_power_state_ = enable != FALSE;
    return S_OK;
}

std::string object_name(ID3D12Object* object) {
    if (!object) return {};
    UINT size = 0;
    if (object->GetPrivateData(WKPDID_D3DDebugObjectName, &size, nullptr) != S_OK || size == 0) return {};
    std::string name(size, '\0');
    if (object->GetPrivateData(WKPDID_D3DDebugObjectName, &size, name.data()) != S_OK) return {};
    return name;
}

D3D12_QUERY_HEAP_DESC description_of(ID3D12QueryHeap* heap) {
    const auto* standin = dynamic_cast<standin_query_heap*>(heap);
    return standin ? standin->desc() : D3D12_QUERY_HEAP_DESC{};
}

D3D12_COMMAND_SIGNATURE_DESC description_of(ID3D12CommandSignature* signature) {
    const auto* standin = dynamic_cast<standin_command_signature*>(signature);
    return standin ? standin->desc() : D3D12_COMMAND_SIGNATURE_DESC{};
}

bool stable_power_state(ID3D12Device* device) {
    const auto* standin = dynamic_cast<standin_device*>(device);
    return standin && standin->stable_power_state();
}

}  // namespace platform::d3d12
