#include "engine/zel/scenestore/animatable_value.hpp"

namespace zel::scenestore::detail {

void raise_holder_without_source() {
    throw exceptions::any_error("Animatable value read before a value source was set");
}

}  // namespace zel::scenestore::detail
