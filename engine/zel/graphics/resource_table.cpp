#include "engine/zel/graphics/resource_table.hpp"

#include "engine/zel/graphics/device.hpp"

namespace zel::graphics {

resource_table::resource_table(graphics::device& device, std::int32_t count, const native_descriptor_table& native)
    : device_(&device), count_(count), native_(native) {}

resource_table::~resource_table() { device_->destroy_resource_table(native_); }

void resource_table::write(std::int32_t index, const native_resource& resource,
                           const resource_view_desc& view) const {
    // The handles are all the device needs; the table's own record stays as
    // it was made.
    native_descriptor_table target = native_;
    device_->write_resource_table_entry(target, index, resource, view);
}

}  // namespace zel::graphics
