#include "engine/zel/graphics/pipeline_state_cache.hpp"

namespace zel::graphics {

std::shared_ptr<pipeline_state> pipeline_state_cache::get(const graphics_pipeline_state_desc& desc) {
    auto found = graphics_.find(desc);
    if (found != graphics_.end()) return found->second;
    auto state = std::make_shared<pipeline_state>(*device_, desc, static_cast<std::int32_t>(graphics_.size()));
    graphics_.emplace(desc, state);
    return state;
}

std::shared_ptr<pipeline_state> pipeline_state_cache::get(const compute_pipeline_state_desc& desc) {
    auto found = compute_.find(desc);
    if (found != compute_.end()) return found->second;
    auto state = std::make_shared<pipeline_state>(*device_, desc);
    compute_.emplace(desc, state);
    return state;
}

}  // namespace zel::graphics
