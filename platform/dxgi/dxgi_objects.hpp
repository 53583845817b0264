#pragma once
// The stand-in's DXGI objects. Each keeps a copy of the part of the machine
// description it was made from, so a description changed later affects only
// factories created later, as a real factory's snapshot of the system.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/dxgi/dxgi.hpp"

namespace platform::dxgi {

class standin_output final : public com::ref_counted<IDXGIOutput6> {
public:
    standin_output(std::size_t adapter, std::size_t output, output_description description);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT GetDesc(DXGI_OUTPUT_DESC* desc) override;
    HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* desc) override;
    HRESULT GetDisplayModeList1(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC1* desc) override;
    HRESULT GetDesc1(DXGI_OUTPUT_DESC1* desc) override;

private:
    std::vector<DXGI_MODE_DESC1> modes(DXGI_FORMAT format, UINT flags) const;

    std::size_t adapter_;
    std::size_t output_;
    output_description description_;
};

class standin_adapter final : public com::ref_counted<IDXGIAdapter3> {
public:
    standin_adapter(std::size_t index, adapter_description description);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT EnumOutputs(UINT output, IDXGIOutput** result) override;
    HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) override;
    HRESULT GetDesc1(DXGI_ADAPTER_DESC1* desc) override;
    HRESULT QueryVideoMemoryInfo(UINT node_index, DXGI_MEMORY_SEGMENT_GROUP group,
                                 DXGI_QUERY_VIDEO_MEMORY_INFO* info) override;

    const adapter_description& description() const { return description_; }

private:
    std::size_t index_;
    adapter_description description_;
};

class standin_factory final : public com::ref_counted<IDXGIFactory6> {
public:
    // Takes the machine's adapters and what its graphics infrastructure
    // offers (factory version, tearing, preference orders).
    explicit standin_factory(const machine_description& machine);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT EnumAdapters(UINT adapter, IDXGIAdapter** result) override;
    HRESULT EnumAdapters1(UINT adapter, IDXGIAdapter1** result) override;
    HRESULT EnumAdapterByLuid(LUID luid, REFIID riid, void** adapter) override;
    HRESULT EnumWarpAdapter(REFIID riid, void** adapter) override;
    HRESULT CreateSwapChainForHwnd(IUnknown* device, HWND window, const DXGI_SWAP_CHAIN_DESC1* desc,
                                   const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreen_desc,
                                   IDXGIOutput* restrict_to_output, IDXGISwapChain1** swap_chain) override;
    HRESULT CreateSwapChain(IUnknown* device, DXGI_SWAP_CHAIN_DESC* desc, IDXGISwapChain** swap_chain) override;
    HRESULT MakeWindowAssociation(HWND window, UINT flags) override;
    HRESULT CheckFeatureSupport(DXGI_FEATURE feature, void* support, UINT size) override;
    HRESULT EnumAdapterByGpuPreference(UINT adapter, DXGI_GPU_PREFERENCE preference, REFIID riid,
                                       void** result) override;

protected:
    ~standin_factory() override;

private:
    // Both creation calls: `call` names the fault.
    HRESULT create_swap_chain(const char* call, IUnknown* device, HWND window, const DXGI_SWAP_CHAIN_DESC1& desc,
                              const DXGI_SWAP_CHAIN_FULLSCREEN_DESC& fullscreen, IDXGISwapChain1** swap_chain);

    std::vector<standin_adapter*> adapters_;
    standin_adapter* warp_adapter_;
    std::uint32_t version_;
    bool tearing_;
    std::vector<std::size_t> high_performance_order_;
    std::vector<std::size_t> minimum_power_order_;
};

// A window's swap chain: back buffers made by the presenting queues, and
// presents that keep their counts (and, when capturing, the image).
class standin_swap_chain final : public com::ref_counted<IDXGISwapChain4> {
public:
    standin_swap_chain(presenting_queue* queue, HWND window, const DXGI_SWAP_CHAIN_DESC1& desc,
                       const DXGI_SWAP_CHAIN_FULLSCREEN_DESC& fullscreen);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT Present(UINT sync_interval, UINT flags) override;
    HRESULT GetBuffer(UINT buffer, REFIID riid, void** surface) override;
    HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* target) override;
    HRESULT GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target) override;
    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) override;
    HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) override;
    HRESULT GetDesc1(DXGI_SWAP_CHAIN_DESC1* desc) override;
    HRESULT GetFullscreenDesc(DXGI_SWAP_CHAIN_FULLSCREEN_DESC* desc) override;
    HRESULT SetMaximumFrameLatency(UINT frames) override;
    HRESULT GetMaximumFrameLatency(UINT* frames) override;
    UINT GetCurrentBackBufferIndex() override { return current_; }
    HRESULT ResizeBuffers1(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags,
                           const UINT* creation_node_masks, IUnknown* const* present_queues) override;

    // Makes the first buffers on the creating queue; false when it cannot.
    bool create_buffers();

protected:
    ~standin_swap_chain() override;

private:
    void release_buffers();
    bool occluded() const;
    bool tearing_allowed(UINT sync_interval, UINT flags) const;
    // Both resize calls: `call` names the fault and the trace entry.
    HRESULT resize(const char* call, UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags,
                   const UINT* creation_node_masks, IUnknown* const* present_queues);

    HWND window_;
    DXGI_SWAP_CHAIN_DESC1 desc_;
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullscreen_desc_;
    std::vector<IUnknown*> buffers_;
    std::vector<presenting_queue*> queues_;
    UINT current_ = 0;
    UINT latency_ = 3;
    bool fullscreen_ = false;
    IDXGIOutput* target_ = nullptr;
};

void trace_swap_chain_call(std::string text);

}  // namespace platform::dxgi
