#include "engine_d3d11/d3d11/device_child.hpp"

#include <algorithm>

#include "engine_d3d11/d3d11/d3d11_errors.hpp"

namespace zel::inline d3d11 {
namespace detail {

void basic_device_child_collection::add(device_child* child) { m_children.push_back(child); }

void basic_device_child_collection::remove(device_child* child) {
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end()) throw d3d11_error("Direct3D11 device child object not found.");
    m_children.erase(found);
}

void basic_device_child_collection::leave(device_child* child) noexcept {
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found != m_children.end()) m_children.erase(found);
}

}  // namespace detail

device_child::~device_child() { m_children.leave(this); }

}  // namespace zel::d3d11
