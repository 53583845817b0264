#include "engine/zel/dxgi/factory.hpp"

#include "engine/zel/dxgi/dxgi_errors.hpp"

namespace zel::dxgi {

struct factory::state {
    com_ptr<IDXGIFactory4> native;
    std::vector<std::shared_ptr<adapter>> adapters;
    std::shared_ptr<adapter> warp_adapter;

    ~state() {
        // The adapters go before the factory that listed them.
        for (auto& a : adapters) a.reset();
        adapters.clear();
        warp_adapter.reset();
        native.reset();
    }
};

factory::factory() : state_(std::make_unique<state>()) {
    const HRESULT result = CreateDXGIFactory2(0, IID_PPV_ARGS(state_->native.receive()));
    if (result != S_OK) throw function_error(result, "CreateDXGIFactory2");
    enumerate_adapters();
}

factory::~factory() = default;

void factory::enumerate_adapters() {
    std::vector<std::shared_ptr<adapter>> found;
    for (UINT index = 0;; ++index) {
        com_ptr<IDXGIAdapter> native;
        const HRESULT result = state_->native->EnumAdapters(index, native.receive());
        if (result == DXGI_ERROR_NOT_FOUND) break;
        // Any other failure ends the list: the index cannot be trusted to
        // move on to a later adapter.
        if (result != S_OK) break;
        com_ptr<IDXGIAdapter3> adapter3;
        if (native->QueryInterface(IID_PPV_ARGS(adapter3.receive())) != S_OK) continue;
        try {
            found.push_back(std::make_shared<adapter>(adapter3.get()));
        } catch (const std::exception&) {
            continue;
        }
    }
    state_->adapters = std::move(found);
    com_ptr<IDXGIAdapter3> warp;
    state_->warp_adapter.reset();
    if (state_->native->EnumWarpAdapter(IID_PPV_ARGS(warp.receive())) == S_OK) {
        try {
            state_->warp_adapter = std::make_shared<adapter>(warp.get());
        } catch (const std::exception&) {
        }
    }
}

const std::vector<std::shared_ptr<adapter>>& factory::adapters() const { return state_->adapters; }
const std::shared_ptr<adapter>& factory::warp_adapter() const { return state_->warp_adapter; }
IDXGIFactory4* factory::native() const { return state_->native.get(); }

std::shared_ptr<swap_chain> factory::create_swap_chain_for_hwnd(HWND window, IUnknown* queue,
                                                                swap_chain_description description) {
    IDXGISwapChain1* created = nullptr;
    const HRESULT result = state_->native->CreateSwapChainForHwnd(queue, window, &description.desc,
                                                                  &description.fullscreen, nullptr, &created);
    if (result != S_OK && result != DXGI_STATUS_OCCLUDED)
        throw function_error(result, "IDXGIFactory2::CreateSwapChainForHwnd");
    return std::make_shared<swap_chain>(created, result == DXGI_STATUS_OCCLUDED);
}

void factory::make_window_association(HWND window) {
    const HRESULT result = state_->native->MakeWindowAssociation(window, DXGI_MWA_NO_ALT_ENTER);
    if (result != S_OK) throw function_error(result, "IDXGIFactory1::MakeWindowAssociation");
}

}  // namespace zel::dxgi
