#include "engine_d3d11/d3d11/constant_updater.hpp"

namespace zel::inline d3d11 {

void basic_constant_updater_source::add(constant_updater& updater) {
    const std::uint64_t index = updater.symbol().index();
    m_updaters.insert_or_assign(index, &updater);
    if (index < m_lowest) m_lowest = index;
    if (index > m_highest) m_highest = index;
}

constant_updater* basic_constant_updater_source::find(const zel::symbol& name) const {
    const std::uint64_t index = name.index();
    if (index < m_lowest || index > m_highest) return nullptr;
    const auto found = m_updaters.find(index);
    return found == m_updaters.end() ? nullptr : found->second;
}

}  // namespace zel::d3d11
