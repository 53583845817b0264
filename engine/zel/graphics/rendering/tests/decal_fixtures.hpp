#pragma once
// Decals for tests: a parameter node holding the seven decal parameters as
// constant sources (any of which a test may replace or drop), corner sets,
// and items that give decals their frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/rendering/decal.hpp"
#include "engine/zel/graphics/rendering/item.hpp"
#include "engine/zel/graphics/rendering/tests/test_transformation.hpp"

namespace zel::graphics::rendering::testing {

class decal_parameters {
public:
    explicit decal_parameters(symbol_table& symbols) : symbols_(&symbols) {
        set("width_offset", 0.0f);
        set("height_offset", 0.0f);
        set("depth_offset", 0.0f);
        set("cutoff_distance", 10.0f);
        set("diffuse_color", math::vector<float, 3>{{0.25f, 0.5f, 0.75f}});
        set("luminance_intensity", 2.0f);
        set("mode", std::string("1"));
    }

    template <class T>
    void set(const char* name, T value) {
        set_source(name, std::make_shared<basic_parameter_source<T>>(std::move(value)));
    }
    void set_source(const char* name, std::shared_ptr<parameter_source_base> source) {
        node->set_child(symbols_->get(name), std::make_shared<parameter_node>(std::move(source)));
    }
    void remove(const char* name) {
        auto rebuilt = std::make_shared<parameter_node>();
        const symbol dropped = symbols_->get(name);
        for (const auto& [s, child] : node->children())
            if (s != dropped) rebuilt->set_child(s, child);
        node = rebuilt;
    }
    // The "decal_maps" child with the four texture parameters.
    void set_maps(const std::shared_ptr<texture>& diffuse, const std::shared_ptr<texture>& normal,
                  const std::shared_ptr<texture>& opacity, const std::shared_ptr<texture>& luminance) {
        auto maps = std::make_shared<parameter_node>();
        const std::pair<const char*, std::shared_ptr<texture>> entries[] = {
            {"diffuse_map", diffuse}, {"normal_map", normal}, {"opacity_map", opacity}, {"luminance_map", luminance}};
        for (const auto& [name, t] : entries)
            maps->set_child(symbols_->get(name),
                            std::make_shared<parameter_node>(
                                std::make_shared<basic_parameter_source<std::shared_ptr<texture>>>(t)));
        node->set_child(symbols_->get("decal_maps"), maps);
    }

    std::shared_ptr<parameter_node> node = std::make_shared<parameter_node>();

private:
    symbol_table* symbols_;
};

// A value that changes with the time: rate × time.
class ramp_source : public parameter_source<float> {
public:
    explicit ramp_source(float rate) : rate_(rate) {}
    void update(float time) override { value_ = rate_ * time; }
    bool is_constant() const override { return false; }
    observable<parameter_constant_value_changed>* constant_value_changed() override { return nullptr; }
    float value() const override { return value_; }
    float value(float time) override { return rate_ * time; }

private:
    float rate_;
    float value_ = 0.0f;
};

inline decal::corner_list square(float width = 1.0f, float height = 1.0f) {
    return {{0, 0, 0}, {width, 0, 0}, {width, height, 0}, {0, height, 0}};
}

inline decal::uv_list uvs(std::initializer_list<math::vector<float, 2>> list) { return decal::uv_list(list); }

inline std::shared_ptr<decal> make_decal(symbol_table& symbols, const decal_parameters& parameters,
                                         const decal::corner_list& corners = square(),
                                         const decal::uv_list& coordinates = uvs({{{0, 0}}, {{0, 1}}, {{1, 1}},
                                                                                  {{1, 0}}}),
                                         std::uint32_t frames_in_flight = 2, const std::string& name = "sticker") {
    return std::make_shared<decal>("wall", name, symbols, corners, math::float3{0, 0, 1}, coordinates,
                                   parameters.node, frames_in_flight);
}

// An item whose frame is the transformation's placement (a static one
// unless the transformation moves); it places its decals at time 0.
inline std::shared_ptr<item> make_decal_item(const std::vector<std::shared_ptr<decal>>& decals,
                                             std::shared_ptr<transformation> placement = nullptr,
                                             const math::matrix4& initial = math::matrix4::identity()) {
    auto frame = std::make_shared<item_coordinate_frame>(
        "wall", std::make_shared<chained_transformation>(std::move(placement), nullptr), initial);
    return std::make_shared<item>(frame, nullptr, 0, nullptr, nullptr, nullptr, nullptr, decals, nullptr);
}

}  // namespace zel::graphics::rendering::testing
