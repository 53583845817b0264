#include "engine/zel/graphics/afr_native_triple.hpp"

namespace zel::graphics {

afr_native_set null_native_set(const afr_state& nodes) {
    afr_native_set set(&nodes);
    for (std::int32_t node = 0; node < nodes.node_count; ++node) set.push_back(nullptr);
    return set;
}

afr_native_triple::afr_native_triple(const afr_state& nodes)
    : sets{null_native_set(nodes), null_native_set(nodes), null_native_set(nodes)} {}

indexed_afr_native_triple::indexed_afr_native_triple(const afr_state& nodes)
    : first(null_native_set(nodes)), second(null_native_set(nodes)), third(null_native_set(nodes)) {}

}  // namespace zel::graphics
