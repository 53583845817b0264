#include "engine_d3d11/d3d11/sampler_cache.hpp"

namespace zel::inline d3d11 {

sampler_cache::sampler_cache(const device_resources& resources)
    : two_phase_cache("sampler_state", "Internal logic error: Accessing sampler_cache whilesynchronizing."),
      m_resources(resources) {}

std::shared_ptr<const sampler_state> sampler_cache::get(const D3D11_SAMPLER_DESC& description) {
    return lookup(description, [this](const D3D11_SAMPLER_DESC& d) {
        return std::make_shared<const basic_sampler_state>(m_resources, d);
    });
}

void sampler_cache::synchronize() { two_phase_cache::synchronize(); }

}  // namespace zel::d3d11
