#include "sdk_mesh/vq_gfx_project/vq_gfx/dxgi/adapter.hpp"

#include "sdk/vq_shared/dxgi_check.hpp"

namespace vq_gfx::dxgi {
inline namespace mesh {

adapter::adapter(IDXGIAdapter3* native, bool skip_outputs) : m_impl(std::make_unique<pimpl>()) {
    m_impl->native = vq_platform::com_ptr<IDXGIAdapter3>::share(native);
    VQ_DXGI_CHECK(m_impl->native->GetDesc1(&m_impl->desc), "IDXGIAdapter1::GetDesc1",
                  "m_native->GetDesc1(&m_native_desc)");
    if (skip_outputs) return;
    for (UINT j = 0;; ++j) {
        vq_platform::com_ptr<IDXGIOutput> native_output;
        const HRESULT result = m_impl->native->EnumOutputs(j, native_output.receive());
        if (result == DXGI_ERROR_NOT_FOUND) return;
        // Any other failure would leave displays out unseen.
        if (result != S_OK) VQ_DXGI_FAIL(result, "IDXGIAdapter::EnumOutputs", "result");
        vq_platform::com_ptr<IDXGIOutput1> native_output_interface;
        VQ_DXGI_CHECK(native_output->QueryInterface(IID_PPV_ARGS(native_output_interface.receive())), "IDXGIOutput1",
                      "native_output->QueryInterface( IID_PPV_ARGS(native_output_interface.receive()))");
        m_impl->outputs.push_back(std::make_shared<output>(std::move(native_output_interface)));
    }
}

adapter::~adapter() = default;

std::uint64_t adapter::luid() const {
    const LUID& l = m_impl->desc.AdapterLuid;
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(l.HighPart)) << 32) | l.LowPart;
}

}  // namespace mesh
}  // namespace vq_gfx::dxgi
