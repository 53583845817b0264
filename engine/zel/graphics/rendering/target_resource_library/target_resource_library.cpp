#include "engine/zel/graphics/rendering/target_resource_library/target_resource_library.hpp"

#include <algorithm>
#include <cmath>

#include "engine/zel/graphics/aliasing_heap_builder.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/best_candidate_offset_texture.hpp"
#include "engine/zel/graphics/rendering/environment_capture_targets.hpp"
#include "engine/zel/graphics/rendering/heap_lane_allocator.hpp"
#include "engine/zel/graphics/rendering/render_target_placement.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/graphics/rendering/shadow_texture.hpp"
#include "engine/zel/graphics/rendering/shadow_texture_collection.hpp"

namespace zel::graphics::rendering {
namespace {

using namespace target_state;

constexpr std::uint32_t unordered_access_heap_flags = 0x44;
constexpr std::uint32_t render_target_heap_flags = 0x84;

std::int32_t ceil_div(std::int32_t value, std::int32_t by) { return (value + by - 1) / by; }

// 2^e per axis with e = ceil(log2(ceil(O/8))) kept within [8, 10]; the
// logarithm in single precision as the renderer's other size rules take it.
std::int32_t fft_edge(std::int32_t output) {
    const float eighth = static_cast<float>(ceil_div(output, 8));
    const float e = std::ceil(std::log(eighth) * 1.442695f);
    return 1 << std::clamp(static_cast<std::int32_t>(e), 8, 10);
}

resource_heap_desc heap_desc(std::uint32_t flags) {
    resource_heap_desc desc;
    desc.memory = 1;
    desc.alignment = 65536;
    desc.flags = flags;
    return desc;
}

bool is_depth_format(DXGI_FORMAT f) {
    return f == DXGI_FORMAT_D32_FLOAT || f == DXGI_FORMAT_D16_UNORM || f == DXGI_FORMAT_D24_UNORM_S8_UINT ||
           f == DXGI_FORMAT_D32_FLOAT_S8X24_UINT;
}

std::optional<resource_clear_value> clear_of(const target_row& row) {
    if (row.clear_format == DXGI_FORMAT_UNKNOWN) return std::nullopt;
    resource_clear_value clear;
    clear.format = row.clear_format;
    if (is_depth_format(row.clear_format)) {
        clear.depth_stencil.depth = row.clear[0];
        clear.depth_stencil.stencil = 0;
    } else {
        std::copy(row.clear, row.clear + 4, clear.color);
    }
    return clear;
}

std::string instance_name(const target_row& row, std::int32_t i) {
    return row.instances > 1 ? std::string(row.name) + "_" + std::to_string(i) : std::string(row.name);
}

}  // namespace

target_sizes compute_target_sizes(target_size r, target_size o) {
    target_sizes s;
    s.render = r;
    s.half = {(r.width + 1) / 2, (r.height + 1) / 2};
    s.quarter = {(s.half.width + 1) / 2, (s.half.height + 1) / 2};
    s.render_quarter = {r.width / 4, r.height / 4};
    s.output = o;
    s.output_quarter = {ceil_div(o.width, 4), ceil_div(o.height, 4)};
    s.output_eighth = {ceil_div(o.width, 8), ceil_div(o.height, 8)};
    s.fft = {fft_edge(o.width), fft_edge(o.height)};
    s.dof_work = {o.width, o.height + o.height / 2};
    s.needs_eighth_resolution =
        s.output_quarter.width > s.fft.width || s.output_quarter.height > s.fft.height;
    return s;
}

target_resource_library::target_resource_library(graphics::device& device, const rendering_options& options,
                                                 const target_scene_settings& scene,
                                                 std::shared_ptr<graphics::texture> random_offset_texture,
                                                 const best_candidate_offset_texture& best_candidate)
    : device_(device), options_(options), scene_(scene), random_offset_(std::move(random_offset_texture)),
      best_candidate_(best_candidate) {
    ZEL_GRAPHICS_CHECK(random_offset_);
    sizes_ = compute_target_sizes({options.render_resolution.width, options.render_resolution.height},
                                  {options.output_resolution.width, options.output_resolution.height});
    fft_size = sizes_.fft;
    hiz_size = sizes_.render;
    options_value = options.renderer_value_1;
    needs_eighth_resolution = sizes_.needs_eighth_resolution;
    set_render_size(sizes_.render);

    create_unordered_access_heap();
    create_render_target_heap();
    create_pool_heaps();
    create_committed();
    create_views();
    name_final();
    if (options.get_switch(feature_switch::fluids))
        fluid_region_ = std::make_unique<fluid_region_target_set>(device_, sizes_.half.width, sizes_.half.height,
                                                                  need(target::gbuffer_half_depth));
}

target_resource_library::~target_resource_library() = default;

void target_resource_library::set_render_size(target_size size) {
    render_size = size;
    const target_size half{(size.width + 1) / 2, (size.height + 1) / 2};
    const target_size quarter{(half.width + 1) / 2, (half.height + 1) / 2};
    full_viewport = graphics::viewport(0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height));
    half_viewport = graphics::viewport(0.0f, 0.0f, static_cast<float>(half.width), static_cast<float>(half.height));
    quarter_viewport =
        graphics::viewport(0.0f, 0.0f, static_cast<float>(quarter.width), static_cast<float>(quarter.height));
}

target_size target_resource_library::size_of(size_rule rule) const {
    switch (rule) {
        case size_rule::render: return sizes_.render;
        case size_rule::half: return sizes_.half;
        case size_rule::quarter: return sizes_.quarter;
        case size_rule::render_quarter: return sizes_.render_quarter;
        case size_rule::output: return sizes_.output;
        case size_rule::output_quarter: return sizes_.output_quarter;
        case size_rule::output_eighth: return sizes_.output_eighth;
        case size_rule::fft: return sizes_.fft;
        case size_rule::dof_work: return sizes_.dof_work;
        case size_rule::cascade: return {scene_.cascade_size, scene_.cascade_size};
        default: break;
    }
    // Buffers: the byte size in the width.
    const std::int32_t tiles = ceil_div(sizes_.render.width, 8) * ceil_div(sizes_.render.height, 8);
    switch (rule) {
        case size_rule::abuffer_a: return {tiles * 358, 1};
        case size_rule::abuffer_bc: return {tiles * 404, 1};
        case size_rule::abuffer_d: return {tiles * 260, 1};
        case size_rule::abuffer_e: return {1024, 1};
        case size_rule::dof_bokeh:
            return {(ceil_div(sizes_.output.width, 16) * ceil_div(sizes_.output.height, 16) + 2) * 4096, 1};
        case size_rule::visibility_function: return {sizes_.render.width * sizes_.render.height * 32, 1};
        default: return {};
    }
}

std::int32_t target_resource_library::count_of(count_rule rule, std::int32_t fixed) const {
    switch (rule) {
        case count_rule::hiz_mips: return std::max(1, options_.renderer_value_11);
        case count_rule::reflection_samples: return std::max(1, options_.max_reflection_sample_count);
        case count_rule::cascades: return std::max(1, options_.renderer_value_10);
        case count_rule::density_maps: return std::max(1, scene_.density_map_count);
        default: return fixed;
    }
}

bool target_resource_library::condition_met(condition c) const {
    switch (c) {
        case condition::cascades: return scene_.directional_cascades;
        case condition::eighth_resolution: return sizes_.needs_eighth_resolution;
        default: return true;
    }
}

texture_desc target_resource_library::desc_of(const target_row& row) const {
    const target_size size = size_of(row.size);
    return texture_desc(row.format, row.usage, size.width, size.height, 0, count_of(row.mip_rule, row.mips),
                        count_of(row.array_rule, row.array_size));
}

void target_resource_library::create_unordered_access_heap() {
    aliasing_heap_builder builder(device_);
    std::array<aliasing_heap_group*, 4> lanes{};
    for (auto& lane : lanes) lane = &builder.add_lane();
    for (std::size_t i = 0; i <= static_cast<std::size_t>(target::camera_post_effects); ++i) {
        const target_row& row = target_table()[i];
        slot& s = slots_[i];
        if (row.placement != placement_kind::heap_ua) {
            create_row(row);
            continue;
        }
        aliasing_heap_group& lane = *lanes[static_cast<std::size_t>(row.lane - 1)];
        if (row.kind == target_kind::chain) {
            heap_lane_allocator allocator(lane);
            s.chains.push_back(std::make_unique<texture_chain>(device_, allocator, desc_of(row), row.instances,
                                                               row.name,
                                                               row.read_state == non_pixel_shader_resource));
        } else {
            s.textures.resize(1);
            place_named_target(lane, {&s.textures[0], row.name, row.state, clear_of(row), desc_of(row)});
        }
        // Lane 3 overlaps lane 1 from where lane 1 has reached after these.
        if (row.id == target::illumination_texture || row.id == target::gi_volume_illumination_texture)
            lanes[2]->set_end_offset(lanes[0]->end_offset());
    }
    resource_heap_desc desc = heap_desc(unordered_access_heap_flags);
    heaps_[0] = builder.create_heap(desc);
}

void target_resource_library::create_render_target_heap() {
    aliasing_heap_builder builder(device_);
    std::array<aliasing_heap_group*, 3> lanes{};
    for (auto& lane : lanes) lane = &builder.add_lane();
    lanes[2]->set_end_offset(lanes[0]->end_offset());
    for (auto i = static_cast<std::size_t>(target::tone_map_intermediate_target);
         i <= static_cast<std::size_t>(target::dof_work_chain); ++i) {
        const target_row& row = target_table()[i];
        slot& s = slots_[i];
        aliasing_heap_group& lane = *lanes[static_cast<std::size_t>(row.lane - 1)];
        if (!condition_met(row.made_when)) continue;
        if (row.id == target::directional_light_shadow_cascades) {
            place_shadow_cascades(lane, device_, scene_.cascade_size, count_of(row.array_rule, row.array_size),
                                  directional_shadow_);
            continue;
        }
        if (row.id == target::oit_buffer_composition_texture) continue;  // placed with the transmittance
        if (row.id == target::oit_buffer_transmittance_texture) {
            const target_row& second = row_of(target::oit_buffer_composition_texture);
            s.textures.resize(1);
            slot_of(target::oit_buffer_composition_texture).textures.resize(1);
            place_named_target_pair(
                lane, {&s.textures[0], row.name, row.state, clear_of(row), desc_of(row)},
                {&slot_of(target::oit_buffer_composition_texture).textures[0], second.name, second.state,
                 clear_of(second), desc_of(second)});
            continue;
        }
        if (row.kind == target_kind::chain) {
            heap_lane_allocator allocator(lane);
            s.chains.push_back(
                std::make_unique<texture_chain>(device_, allocator, desc_of(row), row.instances, row.name, false));
        } else {
            s.textures.resize(1);
            place_named_target(lane, {&s.textures[0], row.name, row.state, clear_of(row), desc_of(row)});
        }
    }
    resource_heap_desc desc = heap_desc(render_target_heap_flags);
    heaps_[1] = builder.create_heap(desc);
}

void target_resource_library::create_pool_heaps() {
    {
        aliasing_heap_builder builder(device_);
        shadow_maps_ = std::make_unique<shadow_texture_collection>(device_, builder.add_lane(),
                                                                   options_.renderer_value_8);
        resource_heap_desc desc = heap_desc(render_target_heap_flags);
        heaps_[2] = builder.create_heap(desc);
    }
    aliasing_heap_builder builder(device_);
    environment_targets_ =
        std::make_unique<environment_capture_targets>(device_, builder.add_lane(), options_.renderer_value_9);
    resource_heap_desc desc = heap_desc(render_target_heap_flags);
    heaps_[3] = builder.create_heap(desc);
}

void target_resource_library::create_committed() {
    for (auto i = static_cast<std::size_t>(target::gbuffer_half_depth); i < target_table().size(); ++i)
        create_row(target_table()[i]);
}

void target_resource_library::create_row(const target_row& row) {
    if (!condition_met(row.made_when)) return;
    slot& s = slot_of(row.id);
    const std::uint32_t all_nodes = (1u << device_.afr().node_count) - 1u;
    if (row.kind == target_kind::buffer) {
        const target_size bytes = size_of(row.size);
        s.buffer = std::make_unique<graphics::buffer>(device_, 1, buffer_desc{bytes.width, buffer_desc::unordered_access},
                                                      row.state, nullptr);
        s.buffer->set_name(row.name);
        return;
    }
    const texture_desc desc = desc_of(row);
    // History targets read by every node of an alternate-frame set.
    const std::uint32_t visible = row.placement == placement_kind::committed_all_nodes ? all_nodes : 0u;
    if (row.kind == target_kind::chain) {
        for (std::int32_t i = 0; i < (row.instances > 1 && row.placement == placement_kind::committed ? row.instances : 1);
             ++i)
            s.chains.push_back(std::make_unique<texture_chain>(
                device_, desc, row.placement == placement_kind::committed && row.instances > 1 ? 1 : row.instances,
                row.name, row.read_state == non_pixel_shader_resource, 1, row.common_chain, visible));
        return;
    }
    const resource_clear_value clear = clear_of(row).value_or(resource_clear_value{});
    for (std::int32_t i = 0; i < row.instances; ++i) {
        auto made = std::make_unique<graphics::texture>(device_, 1, desc, row.state, clear, -1, visible);
        made->set_name(instance_name(row, i).c_str());
        s.textures.push_back(std::move(made));
    }
}

void target_resource_library::name_final() {
    const std::pair<target, const char*> names[] = {
        {target::luminance_or_combined_illumination, "luminance_or_combined_illumination"},
        {target::illumination_texture, "illumination"},
        {target::shadowed_illumination_texture, "shadowed_illumination"},
        {target::volume_illumination_texture, "volume_illumination"},
        {target::gi_volume_illumination_texture, "global_volume_illumination"},
        {target::ssao_depth, "ssao_depth"},
        {target::ssao, "ssao"},
        {target::bloom_result, "bloom_result"},
        {target::bloom_procedural_filter, "bloom_procedural_filter"},
        {target::bloom_filter_r, "bloom_filter_r"},
        {target::bloom_filter_g, "bloom_filter_g"},
        {target::bloom_filter_b, "bloom_filter_b"},
        {target::lens_reflections_procedural_kernel, "lens_reflections_procedural_kernel"},
        {target::lens_reflections_vignette, "lens_reflections_vignette"},
    };
    for (const auto& [id, name] : names)
        if (graphics::texture* t = texture_of(id)) t->set_name(name);
}

graphics::texture* target_resource_library::texture_of(target id, std::int32_t instance) const {
    if (id == target::directional_light_shadow_cascades)
        return directional_shadow_ ? directional_shadow_->texture.get() : nullptr;
    const slot& s = slots_[static_cast<std::size_t>(id)];
    if (instance < 0 || static_cast<std::size_t>(instance) >= s.textures.size()) return nullptr;
    return s.textures[static_cast<std::size_t>(instance)].get();
}

texture_chain* target_resource_library::chain_of(target id, std::int32_t instance) const {
    const slot& s = slots_[static_cast<std::size_t>(id)];
    if (instance < 0 || static_cast<std::size_t>(instance) >= s.chains.size()) return nullptr;
    return s.chains[static_cast<std::size_t>(instance)].get();
}

graphics::buffer* target_resource_library::buffer_of(target id) const {
    return slots_[static_cast<std::size_t>(id)].buffer.get();
}

bool target_resource_library::made(target id) const {
    return texture_of(id) || chain_of(id) || buffer_of(id);
}

const graphics::texture& target_resource_library::need(target id, std::int32_t instance) const {
    graphics::texture* t = texture_of(id, instance);
    ZEL_GRAPHICS_CHECK_MESSAGE(t, std::string("Render target ") + row_of(id).name + " was not made");
    return *t;
}

const resource_heap* target_resource_library::heap(std::int32_t which) const {
    return which >= 0 && which < 4 ? heaps_[static_cast<std::size_t>(which)].get() : nullptr;
}

namespace {

template <class Map>
auto* find_view(const Map& map, std::string_view name, std::size_t index) {
    const auto it = map.find(name);
    using pointer = decltype(it->second[0].get());
    if (it == map.end() || index >= it->second.size()) return static_cast<pointer>(nullptr);
    return it->second[index].get();
}

template <class Map>
std::size_t count_views(const Map& map, std::string_view name) {
    const auto it = map.find(name);
    return it == map.end() ? 0 : it->second.size();
}

}  // namespace

const resource_table* target_resource_library::srv_table(std::string_view name, std::size_t index) const {
    return find_view(srv_tables_, name, index);
}
const unordered_target_table* target_resource_library::uav_table(std::string_view name, std::size_t index) const {
    return find_view(uav_tables_, name, index);
}
const graphics::framebuffer* target_resource_library::framebuffer(std::string_view name, std::size_t index) const {
    return find_view(framebuffers_, name, index);
}
std::size_t target_resource_library::srv_table_count(std::string_view name) const {
    return count_views(srv_tables_, name);
}
std::size_t target_resource_library::uav_table_count(std::string_view name) const {
    return count_views(uav_tables_, name);
}
std::size_t target_resource_library::framebuffer_count(std::string_view name) const {
    return count_views(framebuffers_, name);
}

std::vector<std::string> target_resource_library::view_names() const {
    std::vector<std::string> out;
    for (const auto& [name, views] : srv_tables_) out.push_back(name);
    for (const auto& [name, views] : uav_tables_) out.push_back(name);
    for (const auto& [name, views] : framebuffers_) out.push_back(name);
    return out;
}

}  // namespace zel::graphics::rendering
