#pragma once
// Moves bytes between CPU memory and GPU resources outside the frame's work:
// a CPU-visible staging buffer that only grows, one direct command list, a
// fence and an event. Each transfer records one copy, executes it on the
// queue and waits for it. One transfer at a time; no locks.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_fence.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_fence_event.hpp"
#include "sdk/vq_gfx_project/vq_gfx/resource_desc.hpp"
#include "sdk/vq_gfx_project/vq_gfx/texture_readback.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dx12 {

// read: the GPU writes, the CPU reads; write: the CPU writes, the GPU reads.
enum class host_access_mode : std::uint32_t { read = 0, write = 1 };

class dx_host_transfer_buffer {
public:
    using recorder = std::function<void(ID3D12GraphicsCommandList*, ID3D12Resource*)>;

    // `device8` may be null (staging buffers are then made through the
    // older interface), `queue` too (the transfer makes its own direct
    // queue). Failed creations throw the failed-call report.
    dx_host_transfer_buffer(ID3D12Device8* device8, ID3D12Device* device, ID3D12CommandQueue* queue,
                            host_access_mode mode);
    dx_host_transfer_buffer(const dx_host_transfer_buffer&) = delete;
    dx_host_transfer_buffer& operator=(const dx_host_transfer_buffer&) = delete;

    // Makes the mapped staging buffer at least `size` bytes.
    void prepare_transfer(std::uint64_t size);
    // Records through `record` (given the list and the staging buffer),
    // executes and waits. In read mode the mapping is gone while the copy
    // runs and is fresh again when this returns.
    void execute_transfer(const recorder& record);

    // The staging buffer's CPU address; null before the first
    // prepare_transfer.
    void* mapped() const { return m_mapped; }
    std::uint64_t capacity() const { return m_capacity; }
    ID3D12Resource* staging() const { return m_buffer.get(); }
    ID3D12CommandQueue* queue() const { return m_command_queue.get(); }
    host_access_mode mode() const { return m_mode; }

    // The copy recipes. `state` is the resource's current native state; a
    // resource not already in the copy state is moved into it and back.
    // Initial data of a texture: one record per subresource, in
    // subresource order, `size` being the source row pitch. A pitch below a
    // row's size, a missing record or more than 1024 subresources throw the
    // check report naming the subresource.
    void upload_texture(ID3D12Resource* texture, const D3D12_RESOURCE_DESC& desc, D3D12_RESOURCE_STATES state,
                        const std::vector<subresource_data>& data);
    void upload_buffer(ID3D12Resource* buffer, D3D12_RESOURCE_STATES state, const void* data, std::uint64_t size);
    // The subresource's bytes as the GPU lays them out, rows padded to the
    // row pitch.
    texture_readback readback_texture(ID3D12Resource* texture, D3D12_RESOURCE_STATES state,
                                      std::uint32_t subresource);
    std::vector<std::uint8_t> readback_buffer(ID3D12Resource* buffer, D3D12_RESOURCE_STATES state,
                                              std::uint64_t offset, std::uint64_t size);

private:
    void map();
    void check_mode(host_access_mode wanted, const char* recipe) const;

    ID3D12Device8* m_device8;
    ID3D12Device* m_device;
    vq_platform::com_ptr<ID3D12CommandQueue> m_command_queue;
    vq_platform::com_ptr<ID3D12CommandAllocator> m_command_allocator;
    vq_platform::com_ptr<ID3D12GraphicsCommandList> m_command_list;
    dx_fence m_fence;
    dx_fence_event m_event;
    vq_platform::com_ptr<ID3D12Resource> m_buffer;
    void* m_mapped = nullptr;
    std::uint64_t m_capacity = 0;
    host_access_mode m_mode;
};

}  // namespace vq_gfx::dx12
