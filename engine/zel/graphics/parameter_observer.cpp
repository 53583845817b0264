#include "engine/zel/graphics/parameter_observer.hpp"

namespace zel::graphics {

std::shared_ptr<parameter_observer> parameter_observer::create(observer<parameter_changed>& owner,
                                                               owner_lists& lists, parameter_source_base& source) {
    auto made = std::make_shared<parameter_observer>();
    if (auto* changes = source.constant_value_changed()) made->observe(made.get(), changes);
    lists.observers.push_back(made);
    lists.subscriptions.push_back(std::make_unique<observation<parameter_changed>>(&owner, made.get()));
    return made;
}

}  // namespace zel::graphics
