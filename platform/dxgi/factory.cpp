#include <algorithm>

#include "platform/dxgi/dxgi_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::dxgi {

standin_factory::standin_factory(const machine_description& machine)
    : version_(machine.dxgi_factory_version),
      tearing_(machine.tearing_support),
      high_performance_order_(machine.high_performance_order),
      minimum_power_order_(machine.minimum_power_order) {
    const auto& adapters = machine.adapters;
    for (std::size_t i = 0; i < adapters.size(); ++i) adapters_.push_back(new standin_adapter(i, adapters[i]));
    // Numbered after the hardware adapters, so a LUID derived from its
    // position never repeats one of theirs.
    warp_adapter_ = new standin_adapter(adapters.size(), machine.warp_adapter);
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
    // An older system's factory does not know the newer interfaces.
    if ((riid == IID_IDXGIFactory6 && version_ < 6) || (riid == IID_IDXGIFactory5 && version_ < 5)) {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    return com::query<IDXGIFactory6, IDXGIFactory5, IDXGIFactory4, IDXGIFactory3, IDXGIFactory2, IDXGIFactory1,
                      IDXGIFactory, IDXGIObject>(this, riid, object);
}

HRESULT standin_factory::CheckFeatureSupport(DXGI_FEATURE feature, void* support, UINT size) {
    if (auto f = platform::take_fault("IDXGIFactory5::CheckFeatureSupport")) return static_cast<HRESULT>(*f);
    if (feature != DXGI_FEATURE_PRESENT_ALLOW_TEARING || !support || size != sizeof(BOOL)) return E_INVALIDARG;
    *static_cast<BOOL*>(support) = tearing_ ? TRUE : FALSE;
    return S_OK;
}

HRESULT standin_factory::EnumAdapterByGpuPreference(UINT adapter, DXGI_GPU_PREFERENCE preference, REFIID riid,
                                                    void** result) {
    if (auto f = platform::take_fault("IDXGIFactory6::EnumAdapterByGpuPreference")) return static_cast<HRESULT>(*f);
    if (!result) return E_INVALIDARG;
    *result = nullptr;
    if (preference < DXGI_GPU_PREFERENCE_UNSPECIFIED || preference > DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE)
        return E_INVALIDARG;
    std::vector<std::size_t> order;
    if (preference != DXGI_GPU_PREFERENCE_UNSPECIFIED)
        order = preference == DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE ? high_performance_order_ : minimum_power_order_;
    if (order.empty()) {
        for (std::size_t i = 0; i < adapters_.size(); ++i) order.push_back(i);
        const auto memory = [this](std::size_t i) { return adapters_[i]->description().dedicated_video_memory; };
        if (preference == DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE)
            std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return memory(a) > memory(b); });
        else if (preference == DXGI_GPU_PREFERENCE_MINIMUM_POWER)
            std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return memory(a) < memory(b); });
    }
    // A described order naming an adapter that does not exist ends there.
    if (adapter >= order.size() || order[adapter] >= adapters_.size()) return DXGI_ERROR_NOT_FOUND;
    return adapters_[order[adapter]]->QueryInterface(riid, result);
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

namespace {

HRESULT create_factory(const char* call, REFIID riid, void** factory) {
    if (auto f = platform::take_fault(call)) return static_cast<HRESULT>(*f);
    if (!factory) return E_INVALIDARG;
    *factory = nullptr;
    auto* created = new platform::dxgi::standin_factory(platform::machine());
    const HRESULT hr = created->QueryInterface(riid, factory);
    created->Release();
    return hr;
}

}  // namespace

HRESULT CreateDXGIFactory2(UINT /*flags*/, REFIID riid, void** factory) {
    return create_factory("CreateDXGIFactory2", riid, factory);
}

HRESULT CreateDXGIFactory1(REFIID riid, void** factory) { return create_factory("CreateDXGIFactory1", riid, factory); }
