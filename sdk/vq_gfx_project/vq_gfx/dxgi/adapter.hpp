#pragma once
// One display adapter of the machine with the outputs it drives.
#include <memory>
#include <vector>

#include "platform/dxgi/dxgi.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/output.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dxgi {

class adapter {
public:
    struct pimpl {
        vq_platform::com_ptr<IDXGIAdapter3> m_native;
        DXGI_ADAPTER_DESC1 m_native_desc{};
        std::vector<std::shared_ptr<output>> outputs;

        // Lists the outputs in the adapter's order, each with its modes.
        void enum_outputs();
    };

    // Takes a reference of its own on `native` and reads its description;
    // lists the outputs unless `skip_outputs`. Throws std::runtime_error
    // when the description or an output cannot be read.
    adapter(IDXGIAdapter3* native, bool skip_outputs);
    adapter(const adapter&) = delete;
    adapter& operator=(const adapter&) = delete;
    ~adapter();

    IDXGIAdapter3* native() const { return m_impl->m_native.get(); }
    const DXGI_ADAPTER_DESC1& desc() const { return m_impl->m_native_desc; }
    const std::vector<std::shared_ptr<output>>& outputs() const { return m_impl->outputs; }
    // AdapterLuid as one number: HighPart above, LowPart below.
    std::uint64_t luid() const;

private:
    std::unique_ptr<pimpl> m_impl;
};

}  // namespace vq_gfx::dxgi
