#include "engine/zel/dxgi/adapter.hpp"

#include <cwchar>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/dxgi/dxgi_errors.hpp"
#include "engine/zel/special_folder.hpp"

namespace zel::dxgi {

struct adapter::state {
    com_ptr<IDXGIAdapter3> native;
    DXGI_ADAPTER_DESC1 description{};
    std::vector<std::shared_ptr<output>> outputs;
};

adapter::adapter(IDXGIAdapter3* native) : state_(std::make_unique<state>()) {
    state_->native = com_ptr<IDXGIAdapter3>::share(native);
    if (HRESULT hr = state_->native->GetDesc1(&state_->description); hr != S_OK)
        throw function_error(hr, "IDXGIAdapter1::GetDesc1");
    enumerate_outputs();
}

adapter::~adapter() {
    // The outputs go first, then the native adapter.
    state_->outputs.clear();
    state_->native.reset();
}

void adapter::enumerate_outputs() {
    for (UINT index = 0;; ++index) {
        com_ptr<IDXGIOutput> found;
        const HRESULT hr = state_->native->EnumOutputs(index, found.receive());
        if (hr == DXGI_ERROR_NOT_FOUND) break;
        // Any other failure leaves no output to ask, and asking again
        // would fail the same way.
        if (hr != S_OK) throw function_error(hr, "IDXGIAdapter::EnumOutputs");
        com_ptr<IDXGIOutput1> output1;
        if (HRESULT q = found->QueryInterface(IID_PPV_ARGS(output1.receive())); q != S_OK)
            throw function_error(q, "IDXGIOutput1");
        state_->outputs.push_back(std::make_shared<output>(output1.get()));
    }
}

IDXGIAdapter3* adapter::native() const { return state_->native.get(); }
const DXGI_ADAPTER_DESC1& adapter::description() const { return state_->description; }

std::string adapter::name() const {
    const auto& text = state_->description.Description;
    return to_utf8(std::wstring(text, wcsnlen(text, std::size(text))));
}

const std::vector<std::shared_ptr<output>>& adapter::outputs() const { return state_->outputs; }

}  // namespace zel::dxgi
