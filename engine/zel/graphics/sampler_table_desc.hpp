#pragma once
// The samplers of a table before the device creates it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/graphics/sampler_table.hpp"
#include "engine/zel/graphics/sampler_table_cache.hpp"

namespace zel::graphics {

class sampler_table_desc {
public:
    // Room for `count` samplers.
    explicit sampler_table_desc(std::int32_t count);

    void add(const sampler_desc& sampler) { samplers_.push_back(sampler); }

    // A table of every sampler, in order.
    std::unique_ptr<sampler_table> create(device& device) const;
    // The cache's one-sampler table of the first sampler; the others are
    // not used. Throws graphics_error when the description is empty.
    std::shared_ptr<sampler_table> create_shared(sampler_table_cache& cache) const;

    const std::vector<sampler_desc>& samplers() const { return samplers_; }

private:
    std::vector<sampler_desc> samplers_;
};

}  // namespace zel::graphics
