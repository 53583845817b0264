#pragma once
// The three small fixed-function state objects pipeline descriptions point
// to: each keeps the engine description and the device's native form of it,
// and gives the native form back through the device when destroyed.
#include <memory>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"

namespace zel::graphics {

template <class Desc, class Native, std::unique_ptr<Native> (device::*Create)(const Desc&),
          void (device::*Destroy)(std::unique_ptr<Native>)>
class device_state_object {
public:
    device_state_object(device& device, const Desc& desc)
        : device_(&device), desc_(desc), native_((device.*Create)(desc)) {}
    ~device_state_object() { (device_->*Destroy)(std::move(native_)); }
    device_state_object(const device_state_object&) = delete;
    device_state_object& operator=(const device_state_object&) = delete;

    const Desc& desc() const { return desc_; }
    const Native& native() const { return *native_; }

private:
    device* device_;
    Desc desc_;
    std::unique_ptr<Native> native_;
};

class blend_state final : public device_state_object<blend_desc, native_blend_state, &device::create_blend_state,
                                                     &device::destroy_blend_state> {
public:
    using device_state_object::device_state_object;
};

class rasterizer_state final
    : public device_state_object<rasterizer_desc, native_rasterizer_state, &device::create_rasterizer_state,
                                 &device::destroy_rasterizer_state> {
public:
    using device_state_object::device_state_object;
};

class depth_stencil_state final
    : public device_state_object<depth_stencil_desc, native_depth_stencil_state, &device::create_depth_stencil_state,
                                 &device::destroy_depth_stencil_state> {
public:
    using device_state_object::device_state_object;
};

// The states the standard set is made of. The rasterizer has clockwise
// front faces, no depth bias but the slope-scaled one, and multisampling and
// antialiased lines on; the depth state leaves stencil off, masks 0xff and
// keeps everything on both faces.
std::unique_ptr<rasterizer_state> make_rasterizer_state(device& device, std::int32_t fill_mode, std::int32_t cull_mode,
                                                        std::int32_t depth_clip_off, float slope_scaled_depth_bias);
std::unique_ptr<depth_stencil_state> make_depth_stencil_state(device& device, std::int32_t depth_off,
                                                              std::int32_t depth_write_off, std::int32_t comparison);
std::unique_ptr<blend_state> make_blend_state(device& device, const blend_desc& desc);

}  // namespace zel::graphics
