#pragma once
// One shared pipeline state per distinct description. Entries are never
// removed; a failed creation keeps its entry (the failure surfaces when the
// device waits for deferred creation).
#include <cstdint>
#include <map>
#include <memory>

#include "engine/zel/graphics/pipeline_state.hpp"

namespace zel::graphics {

class pipeline_state_cache {
public:
    explicit pipeline_state_cache(device& device) : device_(&device) {}
    pipeline_state_cache(const pipeline_state_cache&) = delete;
    pipeline_state_cache& operator=(const pipeline_state_cache&) = delete;

    // A later request that compares equal gets the first state, with the
    // first request's name. Graphics states are numbered 0, 1, 2, ... in
    // creation order.
    std::shared_ptr<pipeline_state> get(const graphics_pipeline_state_desc& desc);
    // Keyed by root signature and program only.
    std::shared_ptr<pipeline_state> get(const compute_pipeline_state_desc& desc);

    std::size_t graphics_count() const { return graphics_.size(); }
    std::size_t compute_count() const { return compute_.size(); }

private:
    device* device_;
    std::map<graphics_pipeline_state_desc, std::shared_ptr<pipeline_state>> graphics_;
    std::map<compute_pipeline_state_desc, std::shared_ptr<pipeline_state>, compute_pipeline_state_desc_less> compute_;
};

}  // namespace zel::graphics
