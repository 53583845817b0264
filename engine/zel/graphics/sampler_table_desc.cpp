#include "engine/zel/graphics/sampler_table_desc.hpp"

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

sampler_table_desc::sampler_table_desc(std::int32_t count) {
    samplers_.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
}

std::unique_ptr<sampler_table> sampler_table_desc::create(device& device) const {
    return std::make_unique<sampler_table>(device, static_cast<std::int32_t>(samplers_.size()), samplers_.data());
}

std::shared_ptr<sampler_table> sampler_table_desc::create_shared(sampler_table_cache& cache) const {
    ZEL_GRAPHICS_CHECK_MESSAGE(!samplers_.empty(), "A shared sampler table needs a sampler description.");
    return cache.get(samplers_.front());
}

}  // namespace zel::graphics
