#pragma once
// A Direct3D 12 command list as the abstraction's command buffer. Work pools
// make a fixed set of them per recording thread on that thread's allocator
// and reset them onto it when they hand one out. This holds the list and its
// lifecycle; the recording commands are the base's until they are written
// for this backend.
#include <cstdint>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/command_buffer.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dx12 {

struct dx_logical_device;

class dx_command_buffer final : public command_buffer {
public:
    // Creates the list on `allocator`, closed, so that `reset` can open it.
    // Throws the failed-call report when the list cannot be made.
    dx_command_buffer(dx_logical_device* device, ID3D12CommandAllocator* allocator, D3D12_COMMAND_LIST_TYPE type);

    // Opens the list on `allocator` with no pipeline state and, except on
    // copy lists, binds the device's shader-visible heaps.
    void reset(ID3D12CommandAllocator* allocator);

    // 2 compute, 4 copy, 1 direct.
    std::uint32_t type() const override;
    // Throws the failed-call report when the list does not close.
    void close() override;
    // The list's debug name, when the device gives names.
    void set_name(const char* name) override;
    // Markers and events come with recording.
    void set_marker(const char* text) override;
    void begin_event(const char* text) override;
    void end_event() override;
    void* native() override { return m_list.get(); }
    ID3D12GraphicsCommandList* native_list() const { return m_list.get(); }
    // True between reset and close.
    bool is_open() const { return m_open; }

private:
    dx_logical_device* m_device;
    vq_platform::com_ptr<ID3D12GraphicsCommandList> m_list;
    D3D12_COMMAND_LIST_TYPE m_type;
    bool m_open = false;
};

}  // namespace vq_gfx::dx12
