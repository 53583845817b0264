#pragma once
// Copies a GPU texture into CPU-readable memory on a node's direct queue
// and writes it to an image file: DDS, or BMP, JPEG, PNG, TIFF, GIF, JPEG
// XR and icons (of at most 256 pixels a side) through the imaging
// component. DDS, TIFF and GIF keep every subresource; the other formats
// hold one image, so a texture of more subresources fails to save there
// with HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED). One save at a time; a save
// blocks until the GPU has finished the copy.
#include <cstdint>
#include <string>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/graphics/image_file_format.hpp"
#include "platform/d3d12/d3d12.hpp"

namespace zel::graphics::dx {

class dx_readback_texture {
public:
    // The readback memory every save copies through.
    static constexpr std::int32_t buffer_size = 0xC000000;
    static constexpr std::uint32_t max_subresources = 1024;

    // Takes a reference to the queue and creates the allocator, the open
    // command list, the fence and the readback buffer on `node`; a failing
    // call throws function_error and releases what was made.
    dx_readback_texture(ID3D12Device* device, ID3D12CommandQueue* queue, std::int32_t node);
    dx_readback_texture(const dx_readback_texture&) = delete;
    dx_readback_texture& operator=(const dx_readback_texture&) = delete;

    // Copies the texture (in `state`, where it is left) and writes the
    // file. Volume textures, more than max_subresources subresources and
    // footprints beyond the readback memory throw dx_error before anything
    // is recorded; a readback memory that cannot be mapped or a failed file
    // write throws function_error, writes no file and leaves the object
    // ready for the next save.
    void save(ID3D12Resource* texture, D3D12_RESOURCE_STATES state, image_file_format format,
              const std::wstring& path);
    // Writes what the last copy of a texture of this description left in
    // the readback memory.
    void save_buffer_to_file(const D3D12_RESOURCE_DESC& desc, image_file_format format, const std::wstring& path);

    std::uint64_t fence_value() const { return m_fence_value; }
    ID3D12Fence* fence() const { return m_fence.get(); }

private:
    ID3D12Device* m_device;
    com_ptr<ID3D12CommandQueue> m_queue;
    com_ptr<ID3D12CommandAllocator> m_command_allocator;
    com_ptr<ID3D12GraphicsCommandList> m_command_list;
    com_ptr<ID3D12Fence> m_fence;
    std::uint64_t m_fence_value = 0;
    com_ptr<ID3D12Resource> m_readback_buffer;
    std::int32_t m_buffer_size = buffer_size;
};

}  // namespace zel::graphics::dx
