#pragma once
// A device context: one native context (with its 11.1 interface on an 11.1
// runtime). The immediate context is made by the device, deferred ones by
// device_resources::create_deferred_context.
#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine_d3d11/d3d11/device_child.hpp"
#include "platform/d3d11/d3d11.hpp"

namespace zel::inline d3d11 {

class device;

class device_context : public device_child {
public:
    // 11.0: the plain context; native1 stays null.
    device_context(d3d11::device& owner, zel::com_ptr<ID3D11DeviceContext> native, bool multi_gpu);
    // 11.1: the context serves as both interfaces.
    device_context(d3d11::device& owner, zel::com_ptr<ID3D11DeviceContext1> native, bool multi_gpu);
    ~device_context() override;

    ID3D11DeviceContext* native() const { return m_native.get(); }
    ID3D11DeviceContext1* native1() const { return m_native1.get(); }
    d3d11::device& device() const { return m_device; }
    bool multi_gpu() const { return m_multi_gpu; }

    virtual void execute_command_list(ID3D11CommandList* list, bool restore_context_state) = 0;
    virtual bool is_immediate() const = 0;

private:
    zel::com_ptr<ID3D11DeviceContext> m_native;
    zel::com_ptr<ID3D11DeviceContext1> m_native1;
    d3d11::device& m_device;
    bool m_multi_gpu;
};

class immediate_device_context final : public device_context {
public:
    using device_context::device_context;
    void execute_command_list(ID3D11CommandList* list, bool restore_context_state) override;
    bool is_immediate() const override { return true; }
};

class deferred_device_context final : public device_context {
public:
    using device_context::device_context;
    void execute_command_list(ID3D11CommandList* list, bool restore_context_state) override;
    bool is_immediate() const override { return false; }
};

}  // namespace zel::d3d11
