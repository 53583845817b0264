#pragma once
// What the device needs of a node's upload buffer: copying initial data
// into a resource the CPU cannot write, returning once the GPU has done it.
#include "engine/zel/graphics/resource_descriptions.hpp"
#include "engine/zel/graphics/subresource_data.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

class dx_upload_buffer {
public:
    virtual ~dx_upload_buffer() = default;
    // Leaves the destination in `current_state` afterwards.
    virtual void upload(ID3D12Resource* destination, const D3D12_RESOURCE_DESC& destination_desc,
                        resource_state current_state, const subresource_data* data) = 0;
};

}  // namespace zel::graphics::dx
