#include "sdk/vq_shared/binding_point.hpp"

namespace vq_gfx {

std::string binding_point::to_string() const {
    const std::string indexed = name.text + "[" + std::to_string(array_index) + "]";
    if (array_index != 0) return indexed;
    return name.text + " (or " + indexed + ")";
}

}  // namespace vq_gfx
