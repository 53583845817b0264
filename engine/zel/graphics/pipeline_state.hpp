#pragma once
// The engine's handle of one native pipeline state, graphics or compute.
// Constructing one asks the device to create it; with deferred creation the
// native object appears only when a worker has built it, so users read it
// after the device's wait_for_deferred_creation.
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/pipeline_state_desc.hpp"

namespace zel::graphics {

class device;

class pipeline_state {
public:
    pipeline_state(device& device, const graphics_pipeline_state_desc& desc, std::int32_t serial = 0);
    pipeline_state(device& device, const compute_pipeline_state_desc& desc);
    // Releases the native object. The owner waits for deferred creation
    // first: a creation task still queued would write into a freed state.
    ~pipeline_state();
    pipeline_state(const pipeline_state&) = delete;
    pipeline_state& operator=(const pipeline_state&) = delete;

    // The native object (an owned reference), null until created.
    void* native() const { return native_.load(std::memory_order_acquire); }
    // Stored once by the creation task that built it.
    void set_native(void* object) { native_.store(object, std::memory_order_release); }
    // The native object in every node slot, as command lists take it (the
    // object is created for all nodes); empty while there is none.
    native_pipeline_state native_set() const;

    const graphics_pipeline_state_desc& graphics_desc() const { return graphics_desc_; }
    const compute_pipeline_state_desc& compute_desc() const { return compute_desc_; }
    const std::string& name() const { return name_; }
    std::int32_t serial() const { return serial_; }

private:
    std::atomic<void*> native_{nullptr};
    graphics_pipeline_state_desc graphics_desc_;
    compute_pipeline_state_desc compute_desc_;
    device* device_;
    std::string name_;
    std::int32_t serial_;
};

}  // namespace zel::graphics
