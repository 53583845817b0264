#include "engine/zel/dx/resource_factory.hpp"

namespace zel::graphics {

resource_factory::resource_factory(device& device)
    : device_(&device),
      pipeline_states_(device),
      sampler_tables_(device),
      standard_states_(std::make_unique<dx::standard_states>(device)) {}

resource_factory::~resource_factory() {
    // Standard states first, then the caches in the reverse order of their
    // use by pipelines: samplers, pipeline states, root signatures.
    standard_states_.reset();
    sampler_tables_.clear();
}

std::shared_ptr<graphics::root_signature> resource_factory::root_signature(const root_signature_description& desc,
                                                                           const char* name) {
    auto found = root_signatures_.find(desc);
    if (found != root_signatures_.end()) return found->second;
    auto made = std::make_shared<graphics::root_signature>(*device_, desc, name);
    root_signatures_.emplace(desc, made);
    return made;
}

std::shared_ptr<graphics::pipeline_state> resource_factory::pipeline_state(const graphics_pipeline_state_desc& desc) {
    return pipeline_states_.get(desc);
}

std::shared_ptr<graphics::pipeline_state> resource_factory::pipeline_state(const compute_pipeline_state_desc& desc) {
    return pipeline_states_.get(desc);
}

}  // namespace zel::graphics
