#include "engine/zel/graphics/sampler_table_cache.hpp"

namespace zel::graphics {

std::shared_ptr<sampler_table> sampler_table_cache::get(const sampler_desc& desc) {
    auto found = tables_.find(desc);
    if (found != tables_.end()) return found->second;
    auto made = std::make_shared<sampler_table>(*device_, 1, &desc);
    tables_.emplace(desc, made);
    return made;
}

}  // namespace zel::graphics
