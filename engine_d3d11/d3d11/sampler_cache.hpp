#pragma once
// One sampler state per distinct description for the whole run, looked up
// from any thread; a two-phase cache named "sampler_state".
#include <memory>

#include "engine_d3d11/d3d11/sampler_state.hpp"
#include "engine_d3d11/d3d11/synchronizable.hpp"
#include "engine_d3d11/d3d11/two_phase_cache.hpp"

namespace zel::inline d3d11 {

class sampler_cache : public synchronizable,
                      protected detail::two_phase_cache<D3D11_SAMPLER_DESC, const sampler_state,
                                                        sampler_description_less> {
public:
    explicit sampler_cache(const device_resources& resources);

    // Throws d3d11_error "Internal logic error: Accessing sampler_cache
    // whilesynchronizing." during synchronize; creation errors pass through
    // and leave nothing cached.
    std::shared_ptr<const sampler_state> get(const D3D11_SAMPLER_DESC& description);
    void synchronize() override;

    using two_phase_cache::locked_lookups;
    using two_phase_cache::read_only_size;
    using two_phase_cache::synchronizing;
    using two_phase_cache::writable_size;

private:
    const device_resources& m_resources;
};

}  // namespace zel::d3d11
