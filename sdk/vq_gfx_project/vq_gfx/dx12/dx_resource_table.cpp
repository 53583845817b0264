#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_resource_table.hpp"

#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {

ID3D12Resource* resource_at(const dx_resource_table& resources, std::uint64_t index) {
    if (index >= resources.size() || !resources[index].native)
        VQ_GFX_THROW_ERROR("index < resources.size() && resources[index].native", "Invalid resource handle");
    return resources[index].native.get();
}

}  // namespace vq_gfx::dx12
