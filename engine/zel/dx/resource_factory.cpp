#include "engine/zel/dx/resource_factory.hpp"

namespace zel::graphics {

resource_factory::resource_factory(device& device)
    : device_(&device),
      pipeline_states_(device),
      standard_states_(std::make_unique<graphics::standard_states>(device)) {}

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

std::shared_ptr<graphics::sampler_table> resource_factory::sampler_table(const sampler_desc& desc) {
    auto found = sampler_tables_.find(desc);
    if (found != sampler_tables_.end()) return found->second;
    auto made = std::make_shared<graphics::sampler_table>(*device_, 1, &desc);
    sampler_tables_.emplace(desc, made);
    return made;
}

}  // namespace zel::graphics
