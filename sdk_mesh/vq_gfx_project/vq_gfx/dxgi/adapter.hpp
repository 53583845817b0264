#pragma once
// One display adapter with the outputs it drives.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dxgi/dxgi.hpp"
#include "sdk/vq_platform/com_ptr.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/dxgi/output.hpp"

namespace vq_gfx::dxgi {
inline namespace mesh {

class adapter {
public:
    struct pimpl {
        vq_platform::com_ptr<IDXGIAdapter3> native;
        DXGI_ADAPTER_DESC1 desc{};
        std::vector<std::shared_ptr<output>> outputs;
    };

    // Takes a reference of its own, reads the description and, unless
    // `skip_outputs`, every output. Throws the failed call's report.
    adapter(IDXGIAdapter3* native, bool skip_outputs);
    adapter(const adapter&) = delete;
    adapter& operator=(const adapter&) = delete;
    ~adapter();

    IDXGIAdapter3* native() const { return m_impl->native.get(); }
    const DXGI_ADAPTER_DESC1& desc() const { return m_impl->desc; }
    const std::vector<std::shared_ptr<output>>& outputs() const { return m_impl->outputs; }
    // AdapterLuid as one number: HighPart above, LowPart below.
    std::uint64_t luid() const;

private:
    std::unique_ptr<pimpl> m_impl;
};

}  // namespace mesh
}  // namespace vq_gfx::dxgi
