#pragma once
// A table of unordered-access views in the device's shader-visible heap,
// with the same views in a CPU-side heap that clears read them from, and
// the resources it views (clears need them too). The table holds only what
// the device returned and gives its descriptors back when it ends.
#include <cstdint>

#include "engine/zel/graphics/afr_native_set.hpp"
#include "engine/zel/graphics/fixed_table.hpp"
#include "engine/zel/graphics/native_descriptor_table.hpp"

namespace zel::graphics {

class command_list;
class device;

class unordered_target_table {
public:
    // The references are kept inline.
    static constexpr std::int32_t max_entries = 12;

    // Takes over `native`, made by the device for the `count` entries of
    // `resources`. More than max_entries entries is a graphics_error naming
    // the count; `native` is given back to the device first.
    unordered_target_table(graphics::device& device, std::int32_t count, const native_unordered_table& native,
                           const native_resource* resources);
    ~unordered_target_table();
    unordered_target_table(const unordered_target_table&) = delete;
    unordered_target_table& operator=(const unordered_target_table&) = delete;

    // Records a float clear of every entry to `values`, in entry order.
    void clear(command_list& list, const float values[4]) const;

    graphics::device& device() const { return *device_; }
    std::int32_t count() const { return count_; }
    const native_unordered_table& native() const { return native_; }
    const native_resource& resource(std::int32_t index) const { return resources_[static_cast<std::size_t>(index)]; }

    // Throws graphics_error when `count` entries do not fit a table.
    static void check_count(std::int32_t count);

private:
    graphics::device* device_;
    std::int32_t count_;
    native_unordered_table native_;
    fixed_table<native_resource, max_entries> resources_;
};

}  // namespace zel::graphics
