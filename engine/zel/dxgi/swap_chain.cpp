#include "engine/zel/dxgi/swap_chain.hpp"

#include <array>

#include "engine/zel/dxgi/dxgi_errors.hpp"
#include "engine/zel/dxgi/output.hpp"

namespace zel::dxgi {
namespace {

void check(HRESULT result, const char* call) {
    if (result != S_OK) throw function_error(result, call);
}

}  // namespace

swap_chain::swap_chain(IDXGISwapChain1* native, bool occluded) : native_swap_chain(native), occluded(occluded) {
    check(native->GetDesc1(&stored_description.desc), "IDXGISwapChain1::GetDesc1()");
    check(native->GetFullscreenDesc(&stored_description.fullscreen), "IDXGISwapChain1::GetFullscreenDesc()");
    check(native->QueryInterface(IID_PPV_ARGS(swap_chain4.receive())),
          "IDXGISwapChain1::QueryInterface<IDXGISwapChain4>");
}

bool swap_chain::present(std::uint32_t sync_interval) {
    const DXGI_SWAP_EFFECT effect = stored_description.desc.SwapEffect;
    const bool flip = effect == DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL || effect == DXGI_SWAP_EFFECT_FLIP_DISCARD;
    const HRESULT result = native_swap_chain->Present(sync_interval, 0);
    if (result == DXGI_STATUS_OCCLUDED) {
        // Nothing was shown: the buffer was not handed over, so the index
        // stays where it is.
        occluded = true;
        return false;
    }
    check(result, "IDXGISwapChain::Present");
    if (flip) back_buffer_index = (back_buffer_index + 1) % total_buffer_count();
    occluded = false;
    return true;
}

bool swap_chain::test_occlusion() {
    const HRESULT result = native_swap_chain->Present(0, DXGI_PRESENT_TEST);
    if (result != S_OK && result != DXGI_STATUS_OCCLUDED)
        throw function_error(result, "IDXGISwapChain::Present(0, DXGI_PRESENT_TEST)");
    occluded = result == DXGI_STATUS_OCCLUDED;
    return occluded;
}

bool swap_chain::try_set_fullscreen(const output* target) {
    const HRESULT result = native_swap_chain->SetFullscreenState(TRUE, target ? target->native() : nullptr);
    if (result == DXGI_ERROR_NOT_CURRENTLY_AVAILABLE) return false;
    check(result, "IDXGISwapChain::SetFullscreenState");
    return true;
}

void swap_chain::leave_fullscreen() {
    check(native_swap_chain->SetFullscreenState(FALSE, nullptr), "IDXGISwapChain::SetFullscreenState");
}

bool swap_chain::is_fullscreen() const {
    BOOL fullscreen = FALSE;
    check(native_swap_chain->GetFullscreenState(&fullscreen, nullptr), "IDXGISwapChain::GetFullscreenState");
    return fullscreen != FALSE;
}

void swap_chain::set_maximum_frame_latency(std::uint32_t frames) {
    check(swap_chain4->SetMaximumFrameLatency(frames), "IDXGISwapChain2::SetMaximumFrameLatency");
}

void swap_chain::resize_buffers(std::int32_t nodes, IUnknown* const* node_queues) {
    const DXGI_SWAP_CHAIN_DESC1& d = stored_description.desc;
    const auto count = static_cast<std::size_t>(d.BufferCount) * static_cast<std::size_t>(nodes);
    std::array<UINT, 64> masks{};
    std::array<IUnknown*, 64> queues{};
    for (std::size_t i = 0; i < count && i < masks.size(); ++i) {
        const auto node = static_cast<std::size_t>(i % static_cast<std::size_t>(nodes));
        masks[i] = 1u << node;
        queues[i] = node_queues[node];
    }
    check(swap_chain4->ResizeBuffers1(static_cast<UINT>(count), d.Width, d.Height, d.Format, d.Flags, masks.data(),
                                      queues.data()),
          "IDXGISwapChain3::ResizeBuffers1");
    node_count = nodes;
}

swap_chain_description swap_chain::description() const {
    DXGI_SWAP_CHAIN_DESC queried{};
    check(native_swap_chain->GetDesc(&queried), "IDXGISwapChain::GetDesc");
    return stored_description;
}

}  // namespace zel::dxgi
