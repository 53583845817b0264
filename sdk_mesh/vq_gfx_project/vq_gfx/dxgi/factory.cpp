#include "sdk_mesh/vq_gfx_project/vq_gfx/dxgi/factory.hpp"

#include <stdexcept>

#include "sdk/vq_shared/dxgi_check.hpp"

namespace vq_gfx::dxgi {
inline namespace mesh {

factory::factory(bool skip_outputs) : m_skip_outputs(skip_outputs) {
    VQ_DXGI_CHECK(CreateDXGIFactory2(0, IID_PPV_ARGS(m_native.receive())), "CreateDXGIFactory2",
                  "CreateDXGIFactory2(0, IID_PPV_ARGS(native.receive()))");
    for (UINT i = 0;; ++i) {
        vq_platform::com_ptr<IDXGIAdapter> found;
        const HRESULT result = m_native->EnumAdapters(i, found.receive());
        if (result == DXGI_ERROR_NOT_FOUND) break;
        if (result != S_OK) VQ_DXGI_FAIL(result, "IDXGIFactory::EnumAdapters", "result");
        // The backend needs the version-3 interface; an adapter without it
        // cannot be chosen.
        vq_platform::com_ptr<IDXGIAdapter3> native;
        if (found->QueryInterface(IID_PPV_ARGS(native.receive())) != S_OK) continue;
        m_adapters.push_back(std::make_shared<adapter>(native.get(), m_skip_outputs));
    }
    // Without a software adapter the program still runs on the others;
    // whoever asks for it gets none rather than a half-made one.
    vq_platform::com_ptr<IDXGIAdapter3> warp;
    if (m_native->EnumWarpAdapter(IID_PPV_ARGS(warp.receive())) == S_OK && warp)
        m_warp_adapter = std::make_shared<adapter>(warp.get(), m_skip_outputs);
}

factory::~factory() {
    m_adapters.clear();
    m_warp_adapter.reset();
    m_native.reset();
}

std::shared_ptr<adapter> factory::adapter_by_luid(std::uint64_t luid) const {
    if (luid == 0) {
        if (m_adapters.empty()) throw std::runtime_error("No display adapters found");
        return m_adapters.front();
    }
    for (const auto& a : m_adapters)
        if (a->luid() == luid) return a;
    throw std::runtime_error("Unknown adapter LUID given!");
}

std::shared_ptr<adapter> factory::adapter_by_display(const std::string& display_id) const {
    for (const auto& a : m_adapters)
        for (const auto& o : a->outputs())
            if (o->display_id() == display_id) return a;
    throw std::runtime_error("Requested display " + display_id + " does not exist or is not connected to any adapter");
}

std::unique_ptr<swap_chain> factory::create_swap_chain_for_hwnd(HWND window, IUnknown* queue,
                                                                const swap_chain_desc_pair& desc) const {
    vq_platform::com_ptr<IDXGISwapChain1> created;
    const HRESULT hresult =
        m_native->CreateSwapChainForHwnd(queue, window, &desc.desc, &desc.fullscreen_desc, nullptr, created.receive());
    if (hresult != S_OK && hresult != DXGI_STATUS_OCCLUDED)
        VQ_DXGI_FAIL(hresult, "IDXGIFactory2::CreateSwapChainForHwnd", "hresult");
    return std::make_unique<swap_chain>(std::move(created));
}

void factory::make_window_association(HWND window_handle, UINT flags) const {
    VQ_DXGI_CHECK(m_native->MakeWindowAssociation(window_handle, flags), "IDXGIFactory1::MakeWindowAssociation",
                  "m_impl->native->MakeWindowAssociation(window_handle, flags)");
}

}  // namespace mesh
}  // namespace vq_gfx::dxgi
