#include "engine/zel/graphics/pipeline_state.hpp"

#include "engine/zel/graphics/device.hpp"

namespace zel::graphics {

pipeline_state::pipeline_state(device& device, const graphics_pipeline_state_desc& desc, std::int32_t serial)
    : graphics_desc_(desc), compute_desc_(desc.name), device_(&device), name_(desc.name), serial_(serial) {
    device.create_graphics_pipeline_state(graphics_desc_, *this);
}

pipeline_state::pipeline_state(device& device, const compute_pipeline_state_desc& desc)
    : graphics_desc_(desc.name), compute_desc_(desc), device_(&device), name_(desc.name), serial_(0) {
    device.create_compute_pipeline_state(compute_desc_, *this);
}

pipeline_state::~pipeline_state() {
    if (void* object = native_.exchange(nullptr)) device_->destroy_pipeline_state(object);
}

native_pipeline_state pipeline_state::native_set() const {
    native_pipeline_state set(&device_->afr());
    if (void* object = native())
        for (std::int32_t node = 0; node < device_->afr().node_count; ++node) set.push_back(object);
    return set;
}

}  // namespace zel::graphics
