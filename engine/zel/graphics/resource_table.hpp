#pragma once
// A table of shader resource views in the device's shader-visible heap. The
// table holds only what the device returned; its descriptors go back to the
// device when the table ends.
#include <cstdint>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/native_descriptor_table.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"

namespace zel::graphics {

class device;

class resource_table {
public:
    resource_table(graphics::device& device, std::int32_t count, const native_descriptor_table& native);
    ~resource_table();
    resource_table(const resource_table&) = delete;
    resource_table& operator=(const resource_table&) = delete;

    graphics::device& device() const { return *device_; }
    std::int32_t count() const { return count_; }
    const native_descriptor_table& native() const { return native_; }

    // Rewrites one entry in place on every node's heap; an index outside the
    // table is a graphics_error. Objects that own a slot (a texture
    // parameter) use it when their resource changes after the table was
    // made.
    void write(std::int32_t index, const native_resource& resource, const resource_view_desc& view) const;

private:
    graphics::device* device_;
    std::int32_t count_;
    native_descriptor_table native_;
};

}  // namespace zel::graphics
