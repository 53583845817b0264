#include "engine_d3d11/dxgi/adapter.hpp"

#include <boost/make_shared.hpp>

#include "engine_d3d11/dxgi/dxgi_errors.hpp"

namespace zel::dxgi::inline d3d11 {

struct adapter::state {
    zel::com_ptr<IDXGIAdapter1> native;
    DXGI_ADAPTER_DESC1 description{};
    std::vector<boost::shared_ptr<output>> outputs;
};

adapter::adapter(zel::com_ptr<IDXGIAdapter1> native) : m_state(std::make_unique<state>()) {
    auto& s = *m_state;
    s.native = std::move(native);
    if (HRESULT hr = s.native->GetDesc1(&s.description); FAILED(hr))
        throw function_error(hr, "IDXGIAdapter1::GetDesc1");
    for (UINT index = 0;; ++index) {
        zel::com_ptr<IDXGIOutput> found;
        const HRESULT hr = s.native->EnumOutputs(index, found.receive());
        if (hr == DXGI_ERROR_NOT_FOUND) break;
        // Any other failure leaves no interface to build an output from.
        if (FAILED(hr) || !found) throw function_error(FAILED(hr) ? hr : E_POINTER, "IDXGIAdapter1::EnumOutputs");
        s.outputs.push_back(boost::make_shared<output>(found.get()));
    }
}

adapter::~adapter() {
    // Outputs go before the adapter they belong to.
    m_state->outputs.clear();
}

IDXGIAdapter1* adapter::native() const { return m_state->native.get(); }
const DXGI_ADAPTER_DESC1& adapter::description() const { return m_state->description; }
const std::vector<boost::shared_ptr<output>>& adapter::outputs() const { return m_state->outputs; }

}  // namespace zel::dxgi::inline d3d11
