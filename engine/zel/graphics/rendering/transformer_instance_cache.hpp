#pragma once
// The rendering caches' store of transformer instances, which the
// transformation shaders are made with: the device and two maps, filled by
// the transformers as items are built.
#include <map>
#include <memory>

namespace zel::graphics {
class device;
}

namespace zel::graphics::rendering {

class transformer_instance;

struct transformer_instance_cache {
    graphics::device* device = nullptr;
    // Keyed by the object whose constants an instance writes.
    std::map<const void*, std::shared_ptr<transformer_instance>> static_instances;
    std::map<const void*, std::shared_ptr<transformer_instance>> skinned_instances;
};

}  // namespace zel::graphics::rendering
