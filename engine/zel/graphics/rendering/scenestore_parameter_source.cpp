#include "engine/zel/graphics/rendering/scenestore_parameter_source.hpp"

#include <string>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/item.hpp"
#include "engine/zel/scenestore/weak_item_collection.hpp"

namespace zel::graphics::rendering {
namespace {

using value_source_ptr = std::shared_ptr<scenestore::animatable_value_source_base>;

template <class V>
bool is_source_of(const value_source_ptr& source) {
    return dynamic_cast<const scenestore::animatable_value_source<V>*>(source.get()) != nullptr;
}

// The names of the collection's living items at time 0, joined by ",".
std::shared_ptr<parameter_source_base> item_names_source(
    const scenestore::animatable_value_source<std::shared_ptr<scenestore::weak_item_collection>>& source) {
    std::string names;
    bool first = true;
    if (const auto collection = source.value(0.0f)) {
        for (const auto& entry : *collection) {
            const auto living = entry.lock();
            if (!living) continue;
            if (!first) names += ',';
            names += living->full_name();
            first = false;
        }
    }
    return std::make_shared<basic_parameter_source<std::string>>(std::move(names));
}

}  // namespace

std::shared_ptr<parameter_source_base> make_scenestore_parameter_source(const value_source_ptr& source) {
    if (!source) return nullptr;
    // The order of the tests is the order of preference: a double source
    // becomes a float parameter.
    if (is_source_of<float>(source) || is_source_of<double>(source))
        return std::make_shared<scenestore_parameter_source<float>>(source);
    if (is_source_of<int>(source)) return std::make_shared<scenestore_parameter_source<int>>(source);
    if (is_source_of<unsigned int>(source)) return std::make_shared<scenestore_parameter_source<unsigned int>>(source);
    if (is_source_of<bool>(source)) return std::make_shared<scenestore_parameter_source<bool>>(source);
    if (is_source_of<math::vector<float, 2>>(source))
        return std::make_shared<scenestore_parameter_source<math::vector<float, 2>>>(source);
    if (is_source_of<math::vector<float, 3>>(source))
        return std::make_shared<scenestore_parameter_source<math::vector<float, 3>>>(source);
    if (is_source_of<math::vector<float, 4>>(source))
        return std::make_shared<scenestore_parameter_source<math::vector<float, 4>>>(source);
    if (is_source_of<math::vector<int, 2>>(source))
        return std::make_shared<scenestore_parameter_source<math::vector<int, 2>>>(source);
    if (is_source_of<math::vector<int, 3>>(source))
        return std::make_shared<scenestore_parameter_source<math::vector<int, 3>>>(source);
    if (is_source_of<math::vector<int, 4>>(source))
        return std::make_shared<scenestore_parameter_source<math::vector<int, 4>>>(source);
    if (is_source_of<std::string>(source)) return std::make_shared<scenestore_parameter_source<std::string>>(source);
    using collection_source = scenestore::animatable_value_source<std::shared_ptr<scenestore::weak_item_collection>>;
    if (const auto* items = dynamic_cast<const collection_source*>(source.get())) return item_names_source(*items);
    throw graphics_error("Unknown scenestore::animatable_value_source");
}

}  // namespace zel::graphics::rendering
