#include "engine/zel/graphics/unordered_target_table.hpp"

#include <string>

#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

void unordered_target_table::check_count(std::int32_t count) {
    if (count < 0 || count > max_entries)
        throw graphics_error("An unordered target table holds at most " + std::to_string(max_entries) +
                             " entries, not " + std::to_string(count));
}

unordered_target_table::unordered_target_table(graphics::device& device, std::int32_t count,
                                               const native_unordered_table& native, const native_resource* resources)
    : device_(&device), count_(count), native_(native) {
    try {
        check_count(count);
    } catch (...) {
        device.destroy_unordered_target_table(native);
        throw;
    }
    for (std::int32_t k = 0; k < count; ++k) resources_.push_back(resources[k]);
}

unordered_target_table::~unordered_target_table() { device_->destroy_unordered_target_table(native_); }

void unordered_target_table::clear(command_list& list, const float values[4]) const {
    for (std::int32_t k = 0; k < count_; ++k) list.clear_unordered_access_float(native_, k, resource(k), values);
}

}  // namespace zel::graphics
