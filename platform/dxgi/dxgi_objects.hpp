#pragma once
// The stand-in's DXGI objects. Each keeps a copy of the part of the machine
// description it was made from, so a description changed later affects only
// factories created later, as a real factory's snapshot of the system.
#include <cstddef>
#include <vector>

#include "platform/dxgi/dxgi.hpp"

namespace platform::dxgi {

class standin_output final : public com::ref_counted<IDXGIOutput1> {
public:
    standin_output(std::size_t adapter, std::size_t output, output_description description);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT GetDesc(DXGI_OUTPUT_DESC* desc) override;
    HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* desc) override;
    HRESULT GetDisplayModeList1(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC1* desc) override;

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

class standin_factory final : public com::ref_counted<IDXGIFactory4> {
public:
    standin_factory(const std::vector<adapter_description>& adapters, const adapter_description& warp_adapter);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT EnumAdapters(UINT adapter, IDXGIAdapter** result) override;
    HRESULT EnumAdapters1(UINT adapter, IDXGIAdapter1** result) override;
    HRESULT EnumAdapterByLuid(LUID luid, REFIID riid, void** adapter) override;
    HRESULT EnumWarpAdapter(REFIID riid, void** adapter) override;

protected:
    ~standin_factory() override;

private:
    std::vector<standin_adapter*> adapters_;
    standin_adapter* warp_adapter_;
};

}  // namespace platform::dxgi
