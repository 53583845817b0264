#include <cstring>

#include "platform/dxgi/dxgi_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::dxgi {

standin_adapter::standin_adapter(std::size_t index, adapter_description description)
    : index_(index), description_(std::move(description)) {}

HRESULT standin_adapter::QueryInterface(REFIID riid, void** object) {
    return com::query<IDXGIAdapter3, IDXGIAdapter2, IDXGIAdapter1, IDXGIAdapter, IDXGIObject>(this, riid, object);
}

HRESULT standin_adapter::EnumOutputs(UINT output, IDXGIOutput** result) {
    if (auto f = platform::take_fault("IDXGIAdapter::EnumOutputs")) return static_cast<HRESULT>(*f);
    if (!result) return E_INVALIDARG;
    *result = nullptr;
    // Outputs not attached to the desktop are not listed.
    UINT listed = 0;
    for (std::size_t i = 0; i < description_.outputs.size(); ++i) {
        if (!description_.outputs[i].attached) continue;
        if (listed++ == output) {
            *result = new standin_output(index_, i, description_.outputs[i]);
            return S_OK;
        }
    }
    return DXGI_ERROR_NOT_FOUND;
}

HRESULT standin_adapter::GetDesc1(DXGI_ADAPTER_DESC1* desc) {
    if (auto f = platform::take_fault("IDXGIAdapter1::GetDesc1")) return static_cast<HRESULT>(*f);
    if (!desc) return E_INVALIDARG;
    DXGI_ADAPTER_DESC1 d{};
    const std::wstring name = platform::win32::widen(description_.name);
    std::wcsncpy(d.Description, name.c_str(), 127);
    d.VendorId = description_.vendor_id;
    d.DeviceId = description_.device_id;
    d.SubSysId = description_.sub_sys_id;
    d.Revision = description_.revision;
    d.DedicatedVideoMemory = description_.dedicated_video_memory;
    d.DedicatedSystemMemory = description_.dedicated_system_memory;
    d.SharedSystemMemory = description_.shared_system_memory;
    d.AdapterLuid = adapter_luid(description_, index_);
    d.Flags = description_.flags;
    *desc = d;
    return S_OK;
}

HRESULT standin_adapter::GetDesc(DXGI_ADAPTER_DESC* desc) {
    if (auto f = platform::take_fault("IDXGIAdapter::GetDesc")) return static_cast<HRESULT>(*f);
    if (!desc) return E_INVALIDARG;
    DXGI_ADAPTER_DESC1 d1{};
    if (HRESULT hr = GetDesc1(&d1); hr != S_OK) return hr;
    // The older description is the newer one without its flags.
    DXGI_ADAPTER_DESC d{};
    static_assert(sizeof(DXGI_ADAPTER_DESC) <= sizeof(DXGI_ADAPTER_DESC1));
    std::memcpy(&d, &d1, sizeof d);
    *desc = d;
    return S_OK;
}

HRESULT standin_adapter::QueryVideoMemoryInfo(UINT node_index, DXGI_MEMORY_SEGMENT_GROUP group,
                                              DXGI_QUERY_VIDEO_MEMORY_INFO* info) {
    if (auto f = platform::take_fault("IDXGIAdapter3::QueryVideoMemoryInfo")) return static_cast<HRESULT>(*f);
    if (!info || node_index >= description_.node_count) return E_INVALIDARG;
    DXGI_QUERY_VIDEO_MEMORY_INFO i{};
    switch (group) {
        case DXGI_MEMORY_SEGMENT_GROUP_LOCAL: i.Budget = description_.dedicated_video_memory; break;
        case DXGI_MEMORY_SEGMENT_GROUP_NON_LOCAL: i.Budget = description_.shared_system_memory; break;
        default: return E_INVALIDARG;
    }
    i.AvailableForReservation = i.Budget / 2;
    *info = i;
    return S_OK;
}

const adapter_description* description_of(IUnknown* adapter) {
    const auto* standin = dynamic_cast<standin_adapter*>(adapter);
    return standin ? &standin->description() : nullptr;
}

LUID adapter_luid(const adapter_description& adapter, std::size_t index) {
    if (adapter.luid_low != 0 || adapter.luid_high != 0) return LUID{adapter.luid_low, adapter.luid_high};
    return LUID{static_cast<DWORD>(0x1000 + index), 0};
}

}  // namespace platform::dxgi
