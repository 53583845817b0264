#pragma once
// The DXGI factory of one run: lists the hardware adapters and the software
// adapter, creates the window's swap chain and turns off DXGI's own
// Alt+Enter handling for the window.
#include <memory>
#include <vector>

#include "engine/zel/dxgi/adapter.hpp"
#include "engine/zel/dxgi/swap_chain.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::dxgi {

class factory {
public:
    // CreateDXGIFactory2 with flags 0, then the adapters; failures throw
    // function_error.
    factory();
    ~factory();
    factory(const factory&) = delete;
    factory& operator=(const factory&) = delete;

    // Lists the adapters again. An adapter that cannot be read is skipped,
    // so one broken adapter does not stop the run from using another.
    void enumerate_adapters();
    const std::vector<std::shared_ptr<adapter>>& adapters() const;
    const std::shared_ptr<adapter>& warp_adapter() const;

    // `queue` is the Direct3D command queue that presents. A creation that
    // reports the window occluded still gives a working swap chain, marked
    // occluded.
    std::shared_ptr<swap_chain> create_swap_chain_for_hwnd(HWND window, IUnknown* queue,
                                                           swap_chain_description description);
    void make_window_association(HWND window);

    IDXGIFactory4* native() const;

private:
    struct state;
    std::unique_ptr<state> state_;
};

}  // namespace zel::dxgi
