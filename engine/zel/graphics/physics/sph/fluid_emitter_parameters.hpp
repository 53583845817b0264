#pragma once
// The settings of every emitter of one fluid: the descendants of the fluid
// whose item has a "zel_fluid_emitter" parameter child. The fluid system
// builds the set when the fluid has an emitter and reads it every frame.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/zel/graphics/parameter.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::rendering {
class item_node;
}

namespace zel::graphics::physics::sph {

class fluid_emitter_parameters {
public:
    using vector3 = math::vector<float, 3>;

    // The fluid system keeps emitter constants, records and clocks for this
    // many emitters.
    static constexpr std::size_t max_emitter_count = 16;

    struct emitter_parameters {
        std::uint64_t index = 0;
        parameter<bool> is_enabled;
        parameter<float> min_lifetime;
        parameter<float> max_lifetime;
        parameter<float> speed;
        parameter<vector3> random_velocity;
    };

    // (emitter index, parameter name), ordered by index first.
    using registry = std::map<std::pair<std::uint64_t, symbol>, parameter_base*>;

    // Binds the five settings of every listed node's "zel_fluid_emitter"
    // child; a node without one keeps its index but adds no emitter. A
    // missing setting throws parameter_not_found naming it; a 17th emitter
    // throws exceptions::any_error. The nodes must outlive the set.
    fluid_emitter_parameters(symbol_table& symbols, const std::vector<rendering::item_node*>& nodes);
    fluid_emitter_parameters(const fluid_emitter_parameters&) = delete;
    fluid_emitter_parameters& operator=(const fluid_emitter_parameters&) = delete;

    std::size_t size() const { return emitters_.size(); }
    rendering::item_node& node(std::size_t i) const { return *nodes_.at(i); }
    emitter_parameters& emitter(std::size_t i) const { return *emitters_.at(i); }
    // The parameters the fluid system advances to the frame time.
    const registry& animated_parameters() const { return animated_; }

private:
    std::vector<rendering::item_node*> nodes_;
    std::vector<std::shared_ptr<emitter_parameters>> emitters_;
    symbol is_enabled_, min_lifetime_, max_lifetime_, speed_, random_velocity_;
    registry animated_;
};

}  // namespace zel::graphics::physics::sph
