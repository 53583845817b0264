#include "sdk/vq_gfx_project/vq_gfx/dxgi/adapter.hpp"

#include "sdk/vq_shared/dxgi_check.hpp"

namespace vq_gfx::dxgi {

void adapter::pimpl::enum_outputs() {
    for (UINT index = 0;; ++index) {
        vq_platform::com_ptr<IDXGIOutput> native_output;
        const HRESULT result = m_native->EnumOutputs(index, native_output.receive());
        if (result == DXGI_ERROR_NOT_FOUND || result == S_FALSE || result == DXGI_ERROR_NOT_CURRENTLY_AVAILABLE)
            return;
        if (result != S_OK)
            throw std::runtime_error(vq_gfx::format_hresult_error_report_with_message(
                __FILE__, __LINE__, __PRETTY_FUNCTION__, "result", result, "IDXGIAdapter1::EnumOutputs"));
        vq_platform::com_ptr<IDXGIOutput6> native_output_interface;
        VQ_DXGI_CHECK(native_output->QueryInterface(IID_PPV_ARGS(native_output_interface.receive())), "IDXGIOutput6",
                      "native_output->QueryInterface( IID_PPV_ARGS(native_output_interface.receive()))");
        auto created = std::make_shared<output>(std::move(native_output_interface));
        created->load_display_modes();
        outputs.push_back(std::move(created));
    }
}

adapter::adapter(IDXGIAdapter3* native, bool skip_outputs) : m_impl(std::make_unique<pimpl>()) {
    m_impl->m_native = vq_platform::com_ptr<IDXGIAdapter3>::share(native);
    VQ_DXGI_CHECK(m_impl->m_native->GetDesc1(&m_impl->m_native_desc), "IDXGIAdapter1::GetDesc1",
                  "m_native->GetDesc1(&m_native_desc)");
    if (!skip_outputs) m_impl->enum_outputs();
}

adapter::~adapter() = default;

std::uint64_t adapter::luid() const {
    const LUID& l = m_impl->m_native_desc.AdapterLuid;
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(l.HighPart)) << 32) | l.LowPart;
}

}  // namespace vq_gfx::dxgi
