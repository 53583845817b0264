#include "engine_d3d11/d3d11/device_context.hpp"

#include "engine_d3d11/d3d11/device.hpp"

namespace zel::inline d3d11 {

device_context::device_context(d3d11::device& owner, zel::com_ptr<ID3D11DeviceContext> native, bool multi_gpu)
    : device_child(owner.children()), m_native(std::move(native)), m_device(owner), m_multi_gpu(multi_gpu) {}

device_context::device_context(d3d11::device& owner, zel::com_ptr<ID3D11DeviceContext1> native, bool multi_gpu)
    : device_child(owner.children()),
      m_native(zel::com_ptr<ID3D11DeviceContext>::share(native.get())),
      m_native1(std::move(native)),
      m_device(owner),
      m_multi_gpu(multi_gpu) {}

device_context::~device_context() = default;

void immediate_device_context::execute_command_list(ID3D11CommandList* list, bool restore_context_state) {
    native()->ExecuteCommandList(list, restore_context_state ? TRUE : FALSE);
}

void deferred_device_context::execute_command_list(ID3D11CommandList* list, bool restore_context_state) {
    native()->ExecuteCommandList(list, restore_context_state ? TRUE : FALSE);
}

}  // namespace zel::d3d11
