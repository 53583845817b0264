#pragma once
// The DXGI factory of one workload initialisation: the native factory and
// every adapter of the machine, enumerated once.
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine_d3d11/dxgi/adapter.hpp"
#include "engine_d3d11/dxgi/swap_chain.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::dxgi::inline d3d11 {

class factory {
public:
    // Creates the native factory ("CreateDXGIFactory1") and enumerates the
    // adapters until DXGI_ERROR_NOT_FOUND; any other failure throws
    // function_error naming the call.
    factory();
    ~factory();
    factory(const factory&) = delete;
    factory& operator=(const factory&) = delete;

    // The device (the native ID3D11Device) and the description go to the
    // native call unchanged. DXGI_STATUS_OCCLUDED throws
    // create_swap_chain_status_occluded, any other non-zero result
    // function_error. The new swap chain starts occluded.
    boost::shared_ptr<swap_chain> create_swap_chain(IUnknown* device, DXGI_SWAP_CHAIN_DESC description);

    IDXGIFactory1* native() const;
    const std::vector<boost::shared_ptr<adapter>>& adapters() const;

private:
    struct state;
    std::unique_ptr<state> m_state;
};

}  // namespace zel::dxgi::inline d3d11
