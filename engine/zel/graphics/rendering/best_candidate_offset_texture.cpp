#include "engine/zel/graphics/rendering/best_candidate_offset_texture.hpp"

#include <bit>
#include <cmath>
#include <random>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr std::uint32_t seed = 4269;
constexpr std::size_t points_per_set = best_candidate_offset_texture::slice_count;
constexpr resource_memory device_local = 4;
constexpr resource_state non_pixel_shader_resource = 64;

}  // namespace

std::vector<point_set> deal_offset_sets(point_set points) {
    const std::size_t sets = best_candidate_offset_texture::set_count;
    std::vector<point_set> out(sets);
    for (std::size_t i = 0; i < sets && i < points.size(); ++i) out[i].push_back(points[i]);
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(std::min(sets, points.size())));
    for (std::size_t turn = 1; turn < points_per_set; ++turn)
        for (std::size_t s = 0; s < sets && !points.empty(); ++s) {
            std::size_t best = 0;
            float best_distance = -1.0f;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const float d = min_squared_distance(points[i], out[s]);
                if (d > best_distance) {
                    best_distance = d;
                    best = i;
                }
            }
            out[s].push_back(points[best]);
            // The last point fills the gap: the order of the rest is part of
            // the pattern.
            points[best] = points.back();
            points.pop_back();
        }
    return out;
}

sample_grid offset_grid() {
    std::mt19937 generator(seed);
    std::vector<point_set> pool = deal_offset_sets(best_candidate_disc_points(generator));
    sample_grid grid(best_candidate_offset_texture::side,
                     std::vector<point_set>(best_candidate_offset_texture::side));
    arrange_sample_sets(pool, grid);
    return grid;
}

std::array<std::uint8_t, 4> encode_offset(const sample_point& p) {
    // Single precision throughout, truncated toward zero; the constants are
    // 127 / 1.2 and 0.2 * 127 / 1.2.
    constexpr float scale = std::bit_cast<float>(0x42D3AAAAu);
    constexpr float bias = std::bit_cast<float>(0x41A95555u);
    const float length = std::sqrt(p.x * p.x + p.y * p.y);
    const float z = length * scale + bias;
    return {static_cast<std::uint8_t>(static_cast<std::int32_t>(p.x * 127.0f) & 0xFF),
            static_cast<std::uint8_t>(static_cast<std::int32_t>(p.y * 127.0f) & 0xFF),
            static_cast<std::uint8_t>(static_cast<std::int32_t>(z) & 0xFF), 0};
}

std::vector<std::uint8_t> offset_texels() {
    const sample_grid grid = offset_grid();
    constexpr auto side = static_cast<std::size_t>(best_candidate_offset_texture::side);
    std::vector<std::uint8_t> bytes(best_candidate_offset_texture::slice_bytes * points_per_set);
    for (std::size_t k = 0; k < points_per_set; ++k)
        for (std::size_t r = 0; r < side; ++r)
            for (std::size_t c = 0; c < side; ++c) {
                const auto texel = encode_offset(grid[c][r][k]);
                std::copy(texel.begin(), texel.end(),
                          bytes.begin() + static_cast<std::ptrdiff_t>(k * best_candidate_offset_texture::slice_bytes +
                                                                       r * side * 4 + c * 4));
            }
    return bytes;
}

best_candidate_offset_texture::best_candidate_offset_texture(graphics::device& device) {
    const std::vector<std::uint8_t> bytes = offset_texels();
    std::array<subresource_data, slice_count> data;
    for (std::size_t k = 0; k < data.size(); ++k)
        data[k] = {bytes.data() + k * slice_bytes, side * 4, static_cast<std::int32_t>(slice_bytes)};
    texture_desc desc(DXGI_FORMAT_R8G8B8A8_SNORM, texture_desc::shader_resource, side, side, 0, 1, slice_count);
    texture_ = std::make_shared<graphics::texture>(device, device_local, desc, non_pixel_shader_resource, data.data());
    view_ = resource_view_for_texture_array(texture_->description());
}

}  // namespace zel::graphics::rendering
