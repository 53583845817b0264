#include "engine/zel/graphics/rendering/environment_capture_targets.hpp"

#include <algorithm>
#include <bit>
#include <string>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/pooled_edge_length.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr resource_state shader_resource_state = 192;
constexpr resource_state depth_read_state = 224;

struct target_kind {
    const char* name;
    DXGI_FORMAT format;
    bool depth;
    std::vector<std::unique_ptr<texture>> environment_capture_targets::*maps;
};

// floor(log2(edge)): the chain stops at 2x2.
std::int32_t colour_mip_count(std::int32_t edge) {
    return edge > 0 ? static_cast<std::int32_t>(std::bit_width(static_cast<std::uint32_t>(edge))) - 1 : 0;
}

texture_desc cube_desc(const target_kind& kind, std::int32_t edge) {
    if (kind.depth)
        return texture_desc(kind.format, texture_desc::shader_resource | texture_desc::depth_stencil, edge, edge, 0, 1,
                            6);
    return texture_desc(kind.format,
                        texture_desc::shader_resource | texture_desc::render_target | texture_desc::unordered_access,
                        edge, edge, 0, colour_mip_count(edge), 6);
}

resource_clear_value cube_clear(const target_kind& kind) {
    resource_clear_value clear;
    if (kind.depth) {
        clear.format = DXGI_FORMAT_D32_FLOAT;
        clear.depth_stencil.depth = 0.0f;
        clear.depth_stencil.stencil = 0;
    } else {
        clear.format = kind.format;
    }
    return clear;
}

}  // namespace

environment_capture_targets::environment_capture_targets(graphics::device& device, aliasing_heap_group& lane,
                                                         std::int32_t largest_edge)
    : device_(device), largest_edge_(largest_edge), smallest_edge_(largest_edge) {
    // Placement order within a set.
    static const target_kind kinds[] = {
        {"environment_depth_", DXGI_FORMAT_R32_TYPELESS, true, &environment_capture_targets::depth_maps_},
        {"environment_normal_", DXGI_FORMAT_R16G16B16A16_FLOAT, false, &environment_capture_targets::normal_maps_},
        {"environment_albedo_", DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, false, &environment_capture_targets::albedo_maps_},
        {"environment_luminance_", DXGI_FORMAT_R11G11B10_FLOAT, false,
         &environment_capture_targets::luminance_maps_},
        {"environment_illumination_", DXGI_FORMAT_R11G11B10_FLOAT, false,
         &environment_capture_targets::illumination_maps_},
    };
    std::int32_t edge = largest_edge;
    for (std::int32_t level = 0; level < level_count; ++level, edge /= 2) {
        smallest_edge_ = edge;
        for (std::int32_t index = 0; index < set_counts_[static_cast<std::size_t>(level)]; ++index)
            for (const target_kind& kind : kinds) {
                const texture_desc desc = cube_desc(kind, edge);
                const std::string name = kind.name + std::to_string(edge) + "_" + std::to_string(index);
                lane.place(desc, [this, &kind, desc, name](resource_heap& heap, std::uint64_t offset) {
                    auto made = std::make_unique<texture>(heap, offset, desc,
                                                          kind.depth ? depth_read_state : shader_resource_state,
                                                          cube_clear(kind));
                    made->set_name(name.c_str());
                    (this->*kind.maps).push_back(std::move(made));
                });
            }
    }
    lane.finishers.push_back([this] { complete(); });
    lock_ = std::make_unique<light_mutex>(100);
}

environment_capture_targets::~environment_capture_targets() = default;

void environment_capture_targets::complete() {
    const std::size_t sets = illumination_maps_.size();
    ZEL_GRAPHICS_CHECK_MESSAGE(depth_maps_.size() == sets && normal_maps_.size() == sets &&
                                   albedo_maps_.size() == sets && luminance_maps_.size() == sets,
                               "Every environment capture texture must be placed before the sets are made.");
    std::size_t k = 0;
    for (std::int32_t level = 0; level < level_count; ++level) {
        const std::int32_t edge = edge_length(level);
        for (std::int32_t i = 0; i < set_counts_[static_cast<std::size_t>(level)] && k < sets; ++i, ++k) {
            face_targets_.push_back(std::make_unique<environment_capture_face_targets>(
                device_, edge, *depth_maps_[k], *normal_maps_[k], *albedo_maps_[k], *luminance_maps_[k],
                *illumination_maps_[k], static_cast<std::int32_t>(k)));
            environment_capture_face_targets* set = face_targets_.back().get();
            free_sets_.emplace(edge, set);
            all_face_targets_.push_back(set);
        }
    }
    resource_table_desc cubes(static_cast<std::int32_t>(sets) * textures_per_set);
    resource_table_desc arrays(static_cast<std::int32_t>(sets) * textures_per_set);
    for (std::size_t s = 0; s < sets; ++s)
        for (const texture* t : {illumination_maps_[s].get(), depth_maps_[s].get(), normal_maps_[s].get(),
                                 albedo_maps_[s].get(), luminance_maps_[s].get()}) {
            cubes.add(t->native(), resource_view_for_cube(t->description()));
            arrays.add(t->native(), resource_view_for_texture_array(t->description()));
        }
    cube_table_ = cubes.create(device_);
    array_table_ = arrays.create(device_);
}

environment_capture_face_targets* environment_capture_targets::acquire(float edge_length) {
    std::int32_t edge = pooled_edge_length(edge_length, smallest_edge_, largest_edge_);
    light_mutex::scoped_lock lock(*lock_);
    auto found = free_sets_.find(edge);
    while (found == free_sets_.end() && edge > smallest_edge_) {
        edge = std::max(edge / 2, smallest_edge_);
        found = free_sets_.find(edge);
    }
    if (found == free_sets_.end()) return nullptr;
    environment_capture_face_targets* set = found->second;
    free_sets_.erase(found);
    return set;
}

void environment_capture_targets::give_back(environment_capture_face_targets& set) {
    light_mutex::scoped_lock lock(*lock_);
    free_sets_.emplace(set.edge_length(), &set);
}

const resource_table& environment_capture_targets::cube_table() const {
    ZEL_GRAPHICS_CHECK_MESSAGE(cube_table_, "The environment capture targets are used before they were placed.");
    return *cube_table_;
}

const resource_table& environment_capture_targets::array_table() const {
    ZEL_GRAPHICS_CHECK_MESSAGE(array_table_, "The environment capture targets are used before they were placed.");
    return *array_table_;
}

std::int32_t environment_capture_targets::set_count(std::int32_t level) const {
    ZEL_GRAPHICS_CHECK(level >= 0 && level < level_count);
    return set_counts_[static_cast<std::size_t>(level)];
}

std::int32_t environment_capture_targets::edge_length(std::int32_t level) const {
    ZEL_GRAPHICS_CHECK(level >= 0 && level < level_count);
    return largest_edge_ >> level;
}

std::size_t environment_capture_targets::free_count(std::int32_t edge_length) {
    light_mutex::scoped_lock lock(*lock_);
    return free_sets_.count(edge_length);
}

}  // namespace zel::graphics::rendering
