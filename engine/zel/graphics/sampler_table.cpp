#include "engine/zel/graphics/sampler_table.hpp"

#include <cmath>
#include <tuple>
#include <utility>

#include "engine/zel/graphics/device.hpp"

namespace zel::graphics {

sampler_table::sampler_table(device& device, std::int32_t count, const sampler_desc* samplers)
    : device_(&device), count_(count), table_(device.create_sampler_table(count, samplers)) {}

sampler_table::~sampler_table() { device_->destroy_sampler_table(table_); }

namespace {

// A NaN (from a damaged description) orders after every number and equal to
// any other NaN, so the cache's order stays strict weak.
std::pair<bool, float> ordered(float value) {
    return std::isnan(value) ? std::pair{true, 0.0f} : std::pair{false, value};
}

}  // namespace

bool sampler_desc_less::operator()(const sampler_desc& a, const sampler_desc& b) const {
    auto key = [](const sampler_desc& s) {
        return std::make_tuple(s.filter, s.address_u, s.address_v, s.address_w, ordered(s.mip_lod_bias),
                               s.max_anisotropy, s.comparison_function, ordered(s.border_color[0]),
                               ordered(s.border_color[1]), ordered(s.border_color[2]), ordered(s.border_color[3]),
                               ordered(s.min_lod), ordered(s.max_lod));
    };
    return key(a) < key(b);
}

}  // namespace zel::graphics
