#include "engine_d3d11/dxgi/factory.hpp"

#include <boost/make_shared.hpp>

#include "engine_d3d11/dxgi/dxgi_errors.hpp"

namespace zel::dxgi::inline d3d11 {

struct factory::state {
    zel::com_ptr<IDXGIFactory1> native;
    std::vector<boost::shared_ptr<adapter>> adapters;
};

factory::factory() : m_state(std::make_unique<state>()) {
    auto& s = *m_state;
    if (HRESULT hr = CreateDXGIFactory1(IID_PPV_ARGS(s.native.receive())); FAILED(hr))
        throw function_error(hr, "CreateDXGIFactory1");
    for (UINT index = 0;; ++index) {
        zel::com_ptr<IDXGIAdapter1> found;
        const HRESULT hr = s.native->EnumAdapters1(index, found.receive());
        if (hr == DXGI_ERROR_NOT_FOUND) break;
        // Any other failure leaves no interface to build an adapter from.
        if (FAILED(hr) || !found) throw function_error(FAILED(hr) ? hr : E_POINTER, "IDXGIFactory1::EnumAdapters1");
        s.adapters.push_back(boost::make_shared<adapter>(std::move(found)));
    }
}

factory::~factory() {
    // Adapters go before the factory; those shared elsewhere live on.
    m_state->adapters.clear();
}

boost::shared_ptr<swap_chain> factory::create_swap_chain(IUnknown* device, DXGI_SWAP_CHAIN_DESC description) {
    zel::com_ptr<IDXGISwapChain> created;
    const HRESULT hr = m_state->native->CreateSwapChain(device, &description, created.receive());
    if (hr == DXGI_STATUS_OCCLUDED) throw create_swap_chain_status_occluded(hr, "IDXGIFactory1::CreateSwapChain");
    if (hr != S_OK) throw function_error(hr, "IDXGIFactory1::CreateSwapChain");
    return boost::make_shared<swap_chain>(std::move(created));
}

IDXGIFactory1* factory::native() const { return m_state->native.get(); }
const std::vector<boost::shared_ptr<adapter>>& factory::adapters() const { return m_state->adapters; }

}  // namespace zel::dxgi::inline d3d11
