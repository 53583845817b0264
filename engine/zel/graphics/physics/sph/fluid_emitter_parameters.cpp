#include "engine/zel/graphics/physics/sph/fluid_emitter_parameters.hpp"

#include <string>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/parameter_lookup.hpp"
#include "engine/zel/graphics/rendering/item.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/light_mutex.hpp"

namespace zel::graphics::physics::sph {

fluid_emitter_parameters::fluid_emitter_parameters(symbol_table& symbols,
                                                   const std::vector<rendering::item_node*>& nodes) {
    symbol emitter_child;
    {
        const light_mutex::scoped_lock lock(symbols.lock());
        is_enabled_ = symbols.get_unlocked("is_enabled");
        min_lifetime_ = symbols.get_unlocked("min_lifetime");
        max_lifetime_ = symbols.get_unlocked("max_lifetime");
        speed_ = symbols.get_unlocked("speed");
        random_velocity_ = symbols.get_unlocked("random_velocity");
        emitter_child = symbols.get_unlocked("zel_fluid_emitter");
    }
    std::uint64_t index = 0;
    for (rendering::item_node* node : nodes) {
        const std::uint64_t this_index = index++;
        const rendering::item* item = node->item();
        if (!item || !item->parameters) continue;
        const std::shared_ptr<parameter_node> child = item->parameters->find(emitter_child);
        if (!child) continue;

        auto emitter = std::make_shared<emitter_parameters>();
        emitter->index = this_index;
        emitter->is_enabled.bind(require_child(*child, is_enabled_, symbols));
        emitter->min_lifetime.bind(require_child(*child, min_lifetime_, symbols));
        emitter->max_lifetime.bind(require_child(*child, max_lifetime_, symbols));
        emitter->speed.bind(require_child(*child, speed_, symbols));
        emitter->random_velocity.bind(require_child(*child, random_velocity_, symbols));

        animated_[{this_index, is_enabled_}] = &emitter->is_enabled;
        animated_[{this_index, min_lifetime_}] = &emitter->min_lifetime;
        animated_[{this_index, max_lifetime_}] = &emitter->max_lifetime;
        animated_[{this_index, speed_}] = &emitter->speed;
        animated_[{this_index, random_velocity_}] = &emitter->random_velocity;
        emitters_.push_back(std::move(emitter));
        nodes_.push_back(node);
        if (emitters_.size() > max_emitter_count)
            throw exceptions::any_error(std::to_string(max_emitter_count) +
                                        " is set as the maximum fluid emitter count, more emitters not supported!");
    }
}

}  // namespace zel::graphics::physics::sph
