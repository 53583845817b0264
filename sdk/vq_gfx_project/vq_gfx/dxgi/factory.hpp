#pragma once
// The DXGI factory of the process and the display adapters it finds, in the
// order of the asked GPU preference where the system offers that; adapters
// by LUID or by the display they drive; windowed tearing support; swap
// chains for windows; the adapter report.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dxgi/dxgi.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/adapter.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/adapters_info.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/swap_chain.hpp"
#include "sdk/vq_platform/com_ptr.hpp"
#include "sdk/vq_shared/swap_chain_desc_pair.hpp"

namespace vq_gfx::dxgi {

// DXGI_GPU_PREFERENCE's numbers; the factory treats any other value as 0.
enum class gpu_preference : std::uint32_t {
    unspecified = 0,
    minimum_power = 1,
    high_performance = 2,
};

class factory {
public:
    // Throws std::runtime_error when the factory cannot be created, an
    // adapter cannot be read, or a GPU preference is asked of a system that
    // cannot order by one. Adapters without the version-3 interface are
    // left out; without a software adapter warp_adapter() is null.
    factory(bool skip_outputs, gpu_preference preference);
    factory(const factory&) = delete;
    factory& operator=(const factory&) = delete;
    ~factory();

    const std::vector<std::shared_ptr<adapter>>& adapters() const { return m_adapters; }
    const std::shared_ptr<adapter>& warp_adapter() const { return m_warp_adapter; }

    // 0: the first adapter. Throws "No display adapters found" when there
    // is none, "Unknown adapter LUID given!" when no adapter has the LUID.
    adapter* adapter_by_luid(std::uint64_t luid) const;
    // The adapter of the first output whose display id is exactly
    // `display_id`; throws std::runtime_error when none drives it.
    adapter* adapter_for_display(const std::string& display_id) const;
    bool supports_tearing() const;
    // `device` is the Direct3D 12 command queue that presents. An occluded
    // window is no failure.
    std::unique_ptr<swap_chain> create_swap_chain_for_hwnd(HWND window, IUnknown* device,
                                                           const swap_chain_desc_pair& desc) const;
    void make_window_association(HWND window_handle, UINT flags) const;

    dxgi::adapters_info adapters_info() const;

    IDXGIFactory4* native() const { return m_native.get(); }
    bool skip_outputs() const { return m_skip_outputs; }

private:
    void add_adapter(IDXGIAdapter* found);

    bool m_skip_outputs;
    vq_platform::com_ptr<IDXGIFactory4> m_native;
    vq_platform::com_ptr<IDXGIFactory6> m_native6;
    std::vector<std::shared_ptr<adapter>> m_adapters;
    std::shared_ptr<adapter> m_warp_adapter;
};

// `message`, then "\nAdapter info:\n" and the report of the factory's
// adapters as they are now.
std::string with_adapter_report(const factory& f, std::string message);

}  // namespace vq_gfx::dxgi
