#include "engine/zel/graphics/rendering/uv_animation_parameters.hpp"

#include <cstdlib>
#include <limits>
#include <numeric>
#include <utility>

#include "engine/zel/graphics/rendering/shader_input_parameters.hpp"
#include "engine/zel/logging/log.hpp"

namespace zel::graphics::rendering {
namespace {

template <class T>
T current(const parameter<T>& p) {
    return p.source() ? p.source()->value() : T{};
}

}  // namespace

uv_animation_parameters::uv_animation_parameters(symbol_table& symbols, const std::shared_ptr<parameter_node>& node,
                                                 std::string material_name)
    : tile_x_name_(symbols.get("tile_x")),
      tile_y_name_(symbols.get("tile_y")),
      fps_name_(symbols.get("fps")),
      loop_name_(symbols.get("loop")),
      random_name_(symbols.get("random")),
      material_name_(std::move(material_name)) {
    enabled_ = node && node->find(tile_x_name_) != nullptr;
    if (enabled_) {
        bind_required(tile_x_, *node, symbols, "tile_x");
        bind_required(tile_y_, *node, symbols, "tile_y");
        bind_required(fps_, *node, symbols, "fps");
        bind_required(loop_, *node, symbols, "loop");
        bind_required(random_, *node, symbols, "random");
    }
    by_name_ = {{tile_x_name_, &tile_x_},
                {tile_y_name_, &tile_y_},
                {fps_name_, &fps_},
                {loop_name_, &loop_},
                {random_name_, &random_}};
}

void uv_animation_parameters::update(float time) {
    if (!enabled_) return;
    tile_x_.update(time);
    tile_y_.update(time);
    fps_.update(time);
    loop_.update(time);
    random_.update(time);

    const std::int32_t tiles_x = current(tile_x_);
    const std::int32_t tiles_y = current(tile_y_);
    const std::int64_t tiles = std::int64_t{tiles_x} * tiles_y;
    // No tile to divide by or to pick: the whole texture is shown.
    if (tiles_x < 1 || tiles_y < 1 || tiles > std::numeric_limits<std::int32_t>::max()) {
        uv_scale_ = vector2{{1.0f, 1.0f}};
        uv_offset_ = vector2{{0.0f, 0.0f}};
        if (!reported_no_tiles_) {
            reported_no_tiles_ = true;
            logging::log("UV animation of material \"" + material_name_ + "\" is disabled: tile_x " +
                         std::to_string(tiles_x) + " and tile_y " + std::to_string(tiles_y) +
                         " do not make a tile atlas.");
        }
        return;
    }
    if (tiles != static_cast<std::int64_t>(permutation_.size())) {
        permutation_.resize(static_cast<std::size_t>(tiles));
        std::iota(permutation_.begin(), permutation_.end(), 0);
        shuffle();
        // A cursor into the old order could lie past the new one's end.
        permutation_cursor_ = 0;
    }
    advance(time, tiles_x, tiles_y);
}

void uv_animation_parameters::advance(float time, std::int32_t tiles_x, std::int32_t tiles_y) {
    const float fps = current(fps_);
    if (!(time - last_switch_time_ > 1.0f / fps)) return;
    last_switch_time_ = time;
    const float step_x = 1.0f / static_cast<float>(tiles_x);
    const float step_y = 1.0f / static_cast<float>(tiles_y);
    uv_scale_ = vector2{{step_x, step_y}};
    uv_offset_ = vector2{{static_cast<float>(current_tile_ % tiles_x) * step_x,
                          static_cast<float>(current_tile_ / tiles_x) * step_y}};

    const std::int32_t loops = current(loop_);
    if (loops != 0 && completed_loops_ >= loops) return;
    const std::int32_t tiles = tiles_x * tiles_y;
    if (!current(random_)) {
        current_tile_ += 1;
        // Also when the atlas shrank below the tile shown.
        if (current_tile_ >= tiles) {
            completed_loops_ += 1;
            current_tile_ = loops == 0 || completed_loops_ < loops ? 0 : tiles - 1;
        }
        return;
    }
    current_tile_ = permutation_[static_cast<std::size_t>(permutation_cursor_)];
    permutation_cursor_ += 1;
    if (permutation_cursor_ >= static_cast<std::int32_t>(permutation_.size())) {
        permutation_cursor_ = 0;
        shuffle();
    }
}

void uv_animation_parameters::shuffle() {
    for (std::size_t i = permutation_.size(); i > 1; --i) {
        const std::size_t j = static_cast<std::size_t>(std::rand()) % i;
        std::swap(permutation_[i - 1], permutation_[j]);
    }
}

void uv_animation_parameters::reset() {
    last_switch_time_ = -1.0f;
    current_tile_ = 0;
    completed_loops_ = 0;
    permutation_cursor_ = 0;
}

}  // namespace zel::graphics::rendering
