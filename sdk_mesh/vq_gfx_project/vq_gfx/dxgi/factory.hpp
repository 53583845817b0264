#pragma once
// The process's DXGI factory: every adapter enumerated once at
// construction, in the system's order, and the software (WARP) adapter kept
// apart; adapters by LUID or by display; swap chains for windows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dxgi/dxgi.hpp"
#include "sdk/vq_platform/com_ptr.hpp"
#include "sdk/vq_shared/swap_chain_desc_pair.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/dxgi/adapter.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/dxgi/swap_chain.hpp"

namespace vq_gfx::dxgi {
inline namespace mesh {

class factory {
public:
    // `skip_outputs`: no adapter lists its outputs (headless runs). Throws
    // the failed call's report. Adapters without the version-3 interface
    // are left out; without a software adapter warp_adapter() is null.
    explicit factory(bool skip_outputs);
    factory(const factory&) = delete;
    factory& operator=(const factory&) = delete;
    ~factory();

    // 0: the first adapter, never the software one. Throws "No display
    // adapters found" when there is none and "Unknown adapter LUID given!"
    // when no adapter has the LUID.
    std::shared_ptr<adapter> adapter_by_luid(std::uint64_t luid) const;
    // The first adapter with an output of that display id.
    std::shared_ptr<adapter> adapter_by_display(const std::string& display_id) const;
    const std::shared_ptr<adapter>& warp_adapter() const { return m_warp_adapter; }
    const std::vector<std::shared_ptr<adapter>>& adapters() const { return m_adapters; }

    // `queue` is the Direct3D 12 queue that presents. An occluded window is
    // no failure.
    std::unique_ptr<swap_chain> create_swap_chain_for_hwnd(HWND window, IUnknown* queue,
                                                           const swap_chain_desc_pair& desc) const;
    void make_window_association(HWND window_handle, UINT flags) const;

    IDXGIFactory4* native() const { return m_native.get(); }
    bool skip_outputs() const { return m_skip_outputs; }

private:
    bool m_skip_outputs;
    vq_platform::com_ptr<IDXGIFactory4> m_native;
    std::vector<std::shared_ptr<adapter>> m_adapters;
    std::shared_ptr<adapter> m_warp_adapter;
};

}  // namespace mesh
}  // namespace vq_gfx::dxgi
