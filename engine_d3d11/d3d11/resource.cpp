#include "engine_d3d11/d3d11/resource.hpp"

#include "engine_d3d11/d3d11/device_context.hpp"

namespace zel::inline d3d11 {

void resource::copy_from(const resource& source, device_context& context) const {
    const native_handle<ID3D11Resource> destination = native_resource();
    const native_handle<ID3D11Resource> from = source.native_resource();
    context.native()->CopyResource(destination.get(), from.get());
}

}  // namespace zel::d3d11
