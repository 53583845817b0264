#include "sdk/vq_gfx_project/vq_gfx/dxgi/factory.hpp"

#include <stdexcept>

#include "sdk/vq_shared/dxgi_check.hpp"
#include "sdk/vq_shared/utf_conversion.hpp"

namespace vq_gfx::dxgi {

factory::factory(bool skip_outputs, gpu_preference preference) : m_skip_outputs(skip_outputs) {
    VQ_DXGI_CHECK(CreateDXGIFactory2(0, IID_PPV_ARGS(m_native.receive())), "CreateDXGIFactory2",
                  "CreateDXGIFactory2(0, IID_PPV_ARGS(native.receive()))");
    // Older systems lack the version-6 factory; that is no error.
    m_native->QueryInterface(IID_PPV_ARGS(m_native6.receive()));
    const auto native_preference =
        preference == gpu_preference::minimum_power      ? DXGI_GPU_PREFERENCE_MINIMUM_POWER
        : preference == gpu_preference::high_performance ? DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE
                                                         : DXGI_GPU_PREFERENCE_UNSPECIFIED;
    if (m_native6) {
        for (UINT index = 0;; ++index) {
            vq_platform::com_ptr<IDXGIAdapter> found;
            if (m_native6->EnumAdapterByGpuPreference(index, native_preference, IID_PPV_ARGS(found.receive())) != S_OK)
                break;
            add_adapter(found.get());
        }
    } else {
        if (native_preference != DXGI_GPU_PREFERENCE_UNSPECIFIED)
            throw std::runtime_error("GPU preference not supported, may require updating Windows");
        for (UINT index = 0;; ++index) {
            vq_platform::com_ptr<IDXGIAdapter> found;
            if (m_native->EnumAdapters(index, found.receive()) != S_OK) break;
            add_adapter(found.get());
        }
    }
    // Without a software adapter the program still runs on the hardware
    // ones; whoever asks for it gets none.
    vq_platform::com_ptr<IDXGIAdapter3> warp;
    if (m_native->EnumWarpAdapter(IID_PPV_ARGS(warp.receive())) == S_OK)
        m_warp_adapter = std::make_shared<adapter>(warp.get(), m_skip_outputs);
}

factory::~factory() {
    m_adapters.clear();
    m_warp_adapter.reset();
    m_native6.reset();
    m_native.reset();
}

void factory::add_adapter(IDXGIAdapter* found) {
    // An adapter without the version-3 interface cannot be used by the
    // backend; the others are still listed.
    vq_platform::com_ptr<IDXGIAdapter3> native;
    if (found->QueryInterface(IID_PPV_ARGS(native.receive())) != S_OK) return;
    m_adapters.push_back(std::make_shared<adapter>(native.get(), m_skip_outputs));
}

adapter* factory::adapter_by_luid(std::uint64_t luid) const {
    if (luid == 0) {
        if (m_adapters.empty()) throw std::runtime_error("No display adapters found");
        return m_adapters.front().get();
    }
    for (const auto& a : m_adapters)
        if (a->luid() == luid) return a.get();
    throw std::runtime_error("Unknown adapter LUID given!");
}

adapter* factory::adapter_for_display(const std::string& display_id) const {
    for (const auto& a : m_adapters)
        for (const auto& o : a->outputs())
            if (o->display_id() == display_id) return a.get();
    throw std::runtime_error("Requested display " + display_id + " does not exist or is not connected to any adapter");
}

bool factory::supports_tearing() const {
    vq_platform::com_ptr<IDXGIFactory5> factory5;
    if (m_native->QueryInterface(IID_PPV_ARGS(factory5.receive())) != S_OK) return false;
    std::uint32_t allowed = 0;
    if (factory5->CheckFeatureSupport(DXGI_FEATURE_PRESENT_ALLOW_TEARING, &allowed, sizeof allowed) != S_OK)
        return false;
    return allowed == 1;
}

std::unique_ptr<swap_chain> factory::create_swap_chain_for_hwnd(HWND window, IUnknown* device,
                                                                const swap_chain_desc_pair& desc) const {
    vq_platform::com_ptr<IDXGISwapChain1> created;
    const HRESULT hresult = m_native->CreateSwapChainForHwnd(device, window, &desc.desc, &desc.fullscreen_desc,
                                                             nullptr, created.receive());
    if (hresult != S_OK && hresult != DXGI_STATUS_OCCLUDED)
        VQ_DXGI_FAIL(hresult, "IDXGIFactory2::CreateSwapChainForHwnd", "hresult");
    return std::make_unique<swap_chain>(std::move(created));
}

void factory::make_window_association(HWND window_handle, UINT flags) const {
    VQ_DXGI_CHECK(m_native->MakeWindowAssociation(window_handle, flags), "IDXGIFactory1::MakeWindowAssociation",
                  "m_impl->native->MakeWindowAssociation(window_handle, flags)");
}

adapters_info factory::adapters_info() const {
    dxgi::adapters_info info;
    info.supports_windowed_tearing = supports_tearing();
    for (const auto& a : m_adapters) {
        adapter_info entry;
        entry.name = vq_std::to_utf8(a->desc().Description);
        entry.luid = a->luid();
        entry.dedicated_memory = a->desc().DedicatedVideoMemory;
        for (const auto& o : a->outputs()) entry.displays.push_back(o->info());
        info.adapters.push_back(std::move(entry));
    }
    return info;
}

std::string with_adapter_report(const factory& f, std::string message) {
    return std::move(message) + "\nAdapter info:\n" + f.adapters_info().report();
}

}  // namespace vq_gfx::dxgi
