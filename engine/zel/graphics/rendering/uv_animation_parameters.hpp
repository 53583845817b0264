#pragma once
// A flip-book over a texture atlas of tile_x × tile_y tiles: the time turns
// into the tile shown, given as a texture-coordinate scale and offset. The
// tiles advance at fps in row order or in a shuffled order, for `loop`
// passes (0: forever). The animation is on when the material's parameter
// node has a "tile_x" child.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {

class uv_animation_parameters {
public:
    using vector2 = math::vector<float, 2>;

    // Binds the five parameters to the node's children when "tile_x" is
    // there; a missing one of the others throws parameter_not_found.
    // `material_name` only names the material in the log.
    uv_animation_parameters(symbol_table& symbols, const std::shared_ptr<parameter_node>& node,
                            std::string material_name = {});
    uv_animation_parameters(const uv_animation_parameters&) = delete;
    uv_animation_parameters& operator=(const uv_animation_parameters&) = delete;

    // Advances the parameters and the flip-book to the time. Fewer than one
    // tile in either direction shows the whole texture (scale 1, offset 0)
    // for as long as it lasts, and is logged once.
    void update(float time);

    // Starts over from tile 0 with the next update switching at once.
    void reset();

    bool enabled() const { return enabled_; }
    const vector2& uv_scale() const { return uv_scale_; }
    const vector2& uv_offset() const { return uv_offset_; }
    const std::vector<std::int32_t>& permutation() const { return permutation_; }
    std::int32_t current_tile() const { return current_tile_; }
    std::int32_t completed_loops() const { return completed_loops_; }
    float last_switch_time() const { return last_switch_time_; }
    const parameter<int>& tile_x() const { return tile_x_; }
    // The five parameters by their interned names.
    const std::map<symbol, parameter_base*>& parameters() const { return by_name_; }

private:
    void advance(float time, std::int32_t tiles_x, std::int32_t tiles_y);
    void shuffle();

    symbol tile_x_name_;
    symbol tile_y_name_;
    symbol fps_name_;
    symbol loop_name_;
    symbol random_name_;
    parameter<int> tile_x_;
    parameter<int> tile_y_;
    parameter<float> fps_;
    parameter<int> loop_;
    parameter<bool> random_;
    std::map<symbol, parameter_base*> by_name_;
    std::vector<std::int32_t> permutation_;
    std::int32_t permutation_cursor_ = 0;
    float last_switch_time_ = -1.0f;
    std::int32_t current_tile_ = 0;
    std::int32_t completed_loops_ = 0;
    vector2 uv_scale_{{1.0f, 1.0f}};
    vector2 uv_offset_{{0.0f, 0.0f}};
    bool enabled_ = false;
    bool reported_no_tiles_ = false;
    std::string material_name_;
};

}  // namespace zel::graphics::rendering
