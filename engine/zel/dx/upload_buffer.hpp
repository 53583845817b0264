#pragma once
// A node's upload buffer: copies the initial content of a resource the CPU
// cannot write through one persistently mapped upload resource, with its
// own queue, list and fence on that node. Every upload is synchronous: it
// returns once the GPU has finished the copy, so uploads never overlap and
// the upload memory is free again for the next one.
#include <cstdint>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/graphics/device_memory_statistics.hpp"
#include "engine/zel/graphics/resource_descriptions.hpp"
#include "engine/zel/graphics/subresource_data.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

class dx_upload_buffer {
public:
    // The size the device gives each node's upload buffer.
    static constexpr std::uint32_t default_size = 0x6000000;

    // Throws function_error for a failed native call; what was made is
    // released.
    dx_upload_buffer(ID3D12Device* device, int node, unsigned int size,
                     tools::device_memory_statistics& statistics);
    virtual ~dx_upload_buffer();
    dx_upload_buffer(const dx_upload_buffer&) = delete;
    dx_upload_buffer& operator=(const dx_upload_buffer&) = delete;

    // Copies the data (one record per subresource for a texture, only the
    // pointer for a buffer) into the destination and leaves it in
    // `current_state`. Data that does not fit the upload memory throws
    // dx_error before anything is written.
    virtual void upload(ID3D12Resource* destination, const D3D12_RESOURCE_DESC& destination_desc,
                        resource_state current_state, const subresource_data* data);

    std::uint32_t size() const { return m_size; }
    std::uint64_t fence_value() const { return m_fence_value; }

protected:
    // For stand-ins of tests that replace the copy: nothing native is made.
    dx_upload_buffer() = default;

private:
    void transition(ID3D12Resource* resource, resource_state before, resource_state after);
    void finish(ID3D12Resource* destination, resource_state current_state);

    std::uint32_t m_size = 0;
    std::uint8_t* m_upload_pointer = nullptr;
    ID3D12Device* m_device = nullptr;
    com_ptr<ID3D12CommandQueue> m_command_queue;
    com_ptr<ID3D12CommandAllocator> m_command_allocator;
    com_ptr<ID3D12GraphicsCommandList> m_command_list;
    ID3D12CommandList* m_command_list_for_execution = nullptr;
    com_ptr<ID3D12Fence> m_fence;
    std::uint64_t m_fence_value = 0;
    com_ptr<ID3D12Resource> m_upload_buffer;
    tools::device_memory_statistics* m_memory_statistics = nullptr;
};

}  // namespace zel::graphics::dx
