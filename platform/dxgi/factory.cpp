#include "platform/dxgi/dxgi_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::dxgi {

standin_factory::standin_factory(const std::vector<adapter_description>& adapters,
                                 const adapter_description& warp_adapter) {
    for (std::size_t i = 0; i < adapters.size(); ++i) adapters_.push_back(new standin_adapter(i, adapters[i]));
    // Numbered after the hardware adapters, so a LUID derived from its
    // position never repeats one of theirs.
    warp_adapter_ = new standin_adapter(adapters.size(), warp_adapter);
}

standin_factory::~standin_factory() {
    for (auto* a : adapters_) a->Release();
    warp_adapter_->Release();
}

HRESULT standin_factory::EnumWarpAdapter(REFIID riid, void** adapter) {
    if (auto f = platform::take_fault("IDXGIFactory4::EnumWarpAdapter")) return static_cast<HRESULT>(*f);
    if (!adapter) return E_INVALIDARG;
    *adapter = nullptr;
    return warp_adapter_->QueryInterface(riid, adapter);
}

HRESULT standin_factory::QueryInterface(REFIID riid, void** object) {
    return com::query<IDXGIFactory4, IDXGIFactory3, IDXGIFactory2, IDXGIFactory1, IDXGIFactory, IDXGIObject>(
        this, riid, object);
}

HRESULT standin_factory::EnumAdapters1(UINT adapter, IDXGIAdapter1** result) {
    if (auto f = platform::take_fault("IDXGIFactory1::EnumAdapters1")) return static_cast<HRESULT>(*f);
    if (!result) return E_INVALIDARG;
    *result = nullptr;
    if (adapter >= adapters_.size()) return DXGI_ERROR_NOT_FOUND;
    adapters_[adapter]->AddRef();
    *result = adapters_[adapter];
    return S_OK;
}

HRESULT standin_factory::EnumAdapters(UINT adapter, IDXGIAdapter** result) {
    if (auto f = platform::take_fault("IDXGIFactory::EnumAdapters")) return static_cast<HRESULT>(*f);
    if (!result) return E_INVALIDARG;
    *result = nullptr;
    if (adapter >= adapters_.size()) return DXGI_ERROR_NOT_FOUND;
    adapters_[adapter]->AddRef();
    *result = adapters_[adapter];
    return S_OK;
}

HRESULT standin_factory::EnumAdapterByLuid(LUID luid, REFIID riid, void** adapter) {
    if (auto f = platform::take_fault("IDXGIFactory4::EnumAdapterByLuid")) return static_cast<HRESULT>(*f);
    if (!adapter) return E_INVALIDARG;
    *adapter = nullptr;
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        const LUID l = adapter_luid(adapters_[i]->description(), i);
        if (l.LowPart == luid.LowPart && l.HighPart == luid.HighPart) return adapters_[i]->QueryInterface(riid, adapter);
    }
    return DXGI_ERROR_NOT_FOUND;
}

}  // namespace platform::dxgi

HRESULT CreateDXGIFactory2(UINT /*flags*/, REFIID riid, void** factory) {
    if (auto f = platform::take_fault("CreateDXGIFactory2")) return static_cast<HRESULT>(*f);
    if (!factory) return E_INVALIDARG;
    *factory = nullptr;
    auto* created = new platform::dxgi::standin_factory(platform::machine().adapters, platform::machine().warp_adapter);
    const HRESULT hr = created->QueryInterface(riid, factory);
    created->Release();
    return hr;
}
