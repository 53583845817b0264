// The device's queues, command lists, fences and fence events.
#include <string>

#include "engine/zel/dx/dx_command_list.hpp"
#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_fence.hpp"

namespace zel::graphics::dx {

std::unique_ptr<command_queue> dx_device::create_command_queue(command_list_type type, std::int32_t priority,
                                                               const char* name) {
    return std::make_unique<dx_command_queue>(m_native.device.get(), m_afr, type, priority,
                                              m_disable_command_submission, name);
}

std::unique_ptr<command_list> dx_device::create_command_list(command_list_type type, bool per_frame,
                                                             const native_pipeline_state* state, const char* name) {
    auto list = std::make_unique<dx_command_list>(per_frame ? m_max_frames_in_flight : 1, type, state, *this);
    set_command_list_name(*list, name);
    return list;
}

std::unique_ptr<fence_event> dx_device::create_fence_event(bool manual_reset) {
    return std::make_unique<dx_fence_event>(manual_reset);
}

std::unique_ptr<fence> dx_device::create_fence(std::uint64_t initial_value, std::uint32_t flags) {
    ID3D12Fence* native = nullptr;
    ZEL_DX_CALL(m_native.device->CreateFence(initial_value, static_cast<D3D12_FENCE_FLAGS>(flags), IID_PPV_ARGS(&native)));
    return std::make_unique<dx_fence>(native);
}

void dx_device::set_command_list_name(command_list& list, const char* name) {
    if (!name) return;
    std::wstring wide;
    for (const char* c = name; *c; ++c) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    static_cast<dx_command_list&>(list).native()->SetName(wide.c_str());
}

void dx_device::mark_progress(ID3D12GraphicsCommandList4* list, const std::string& label) {
    if (!m_progress_tracking) return;
    const std::uint32_t marker = progress_marker(label);
    const D3D12_WRITEBUFFERIMMEDIATE_PARAMETER parameter{
        buffer_gpu_addresses(m_progress_buffer).afr_data(static_cast<std::size_t>(m_afr.current_node)), marker};
    const D3D12_WRITEBUFFERIMMEDIATE_MODE mode = D3D12_WRITEBUFFERIMMEDIATE_MODE_MARKER_OUT;
    list->WriteBufferImmediate(1, &parameter, &mode);
}

}  // namespace zel::graphics::dx
