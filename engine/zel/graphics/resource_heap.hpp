#pragma once
// An explicit heap that placed resources share, counted in the device's
// GPU memory statistics for as long as it lives.
#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/resource_descriptions.hpp"

namespace zel::graphics {

class device;

class resource_heap {
public:
    // The device's error passes on when the native heap cannot be made.
    resource_heap(device& device, const resource_heap_desc& desc);
    ~resource_heap();
    resource_heap(const resource_heap&) = delete;
    resource_heap& operator=(const resource_heap&) = delete;

    const native_resource_heap& native() const { return m_native; }
    const resource_heap_desc& description() const { return m_desc; }
    graphics::device& owner() const { return *m_device; }

private:
    native_resource_heap m_native;
    resource_heap_desc m_desc;
    graphics::device* m_device;
};

}  // namespace zel::graphics
