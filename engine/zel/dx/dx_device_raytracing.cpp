// The device's ray-tracing operations.
#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/raytracing_pipeline_state_object.hpp"

namespace zel::graphics::dx {

std::unique_ptr<raytracing_pipeline_state_object> dx_device::create_raytracing_pipeline(
    const std::vector<D3D12_STATE_SUBOBJECT>& subobjects) const {
    const D3D12_STATE_OBJECT_DESC desc{D3D12_STATE_OBJECT_TYPE_RAYTRACING_PIPELINE,
                                       static_cast<UINT>(subobjects.size()), subobjects.data()};
    // The ray-tracing fallback device is never created here, so the state
    // object always comes from the native device.
    com_ptr<ID3D12StateObject> native_state_object;
    ZEL_DX_CALL(m_native.device->CreateStateObject( &desc, IID_PPV_ARGS(native_state_object.receive())));
    return std::make_unique<raytracing_pipeline_state_object>(std::move(native_state_object), false);
}

}  // namespace zel::graphics::dx
