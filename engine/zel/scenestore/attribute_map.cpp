#include "engine/zel/scenestore/attribute_map.hpp"

#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/type_name.hpp"

namespace zel::scenestore {
namespace {

template <class ElementPtr>
attribute_map_ptr<ElementPtr> make_map(std::uint32_t type_id) {
    switch (type_id) {
        case iff_chunk_id("FLT1"):
            return std::make_shared<attribute_map<ElementPtr, float>>();
        case iff_chunk_id("FLT2"):
            return std::make_shared<attribute_map<ElementPtr, math::vector<float, 2>>>();
        case iff_chunk_id("FLT3"):
            return std::make_shared<attribute_map<ElementPtr, math::vector<float, 3>>>();
        case iff_chunk_id("FLT4"):
            return std::make_shared<attribute_map<ElementPtr, math::vector<float, 4>>>();
        default:
            throw exceptions::any_error("Unsupported attribute map type \"" + iff_chunk_id_text(type_id) + "\"");
    }
}

template <class ElementPtr>
std::uint32_t type_id_of(const attribute_map_base<ElementPtr>& map) {
    const auto is = [&map](auto* kind) {
        using kind_type = std::remove_pointer_t<decltype(kind)>;
        return dynamic_cast<const kind_type*>(&map) != nullptr;
    };
    if (is(static_cast<attribute_map<ElementPtr, float>*>(nullptr))) return iff_chunk_id("FLT1");
    if (is(static_cast<attribute_map<ElementPtr, math::vector<float, 2>>*>(nullptr))) return iff_chunk_id("FLT2");
    if (is(static_cast<attribute_map<ElementPtr, math::vector<float, 3>>*>(nullptr))) return iff_chunk_id("FLT3");
    if (is(static_cast<attribute_map<ElementPtr, math::vector<float, 4>>*>(nullptr))) return iff_chunk_id("FLT4");
    throw exceptions::any_error("No type id defined for " + type_name(typeid(map)) + ", in attribute_map_base");
}

}  // namespace

attribute_map_ptr<point*> make_point_attribute_map(std::uint32_t type_id) { return make_map<point*>(type_id); }
attribute_map_ptr<corner*> make_corner_attribute_map(std::uint32_t type_id) { return make_map<corner*>(type_id); }
attribute_map_ptr<polygon*> make_polygon_attribute_map(std::uint32_t type_id) { return make_map<polygon*>(type_id); }

std::uint32_t point_attribute_map_type_id(const attribute_map_base<point*>& map) { return type_id_of(map); }
std::uint32_t corner_attribute_map_type_id(const attribute_map_base<corner*>& map) { return type_id_of(map); }
std::uint32_t polygon_attribute_map_type_id(const attribute_map_base<polygon*>& map) { return type_id_of(map); }

}  // namespace zel::scenestore
