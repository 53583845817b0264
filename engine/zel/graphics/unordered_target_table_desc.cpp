#include "engine/zel/graphics/unordered_target_table_desc.hpp"

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics {

unordered_target_table_desc::unordered_target_table_desc(std::int32_t count) {
    const auto room = static_cast<std::size_t>(count > 0 ? count : 0);
    resources_.reserve(room);
    counters_.reserve(room);
    views_.reserve(room);
}

void unordered_target_table_desc::add(const native_resource& resource, const unordered_view_desc& view) {
    resources_.push_back(resource);
    counters_.push_back(native_resource{});
    views_.push_back(view);
}

void unordered_target_table_desc::add_texture(const texture& texture) {
    add(texture.native(), unordered_view_for_texture(texture.description()));
}

std::unique_ptr<unordered_target_table> unordered_target_table_desc::create(device& device) const {
    const std::int32_t count = size();
    unordered_target_table::check_count(count);
    const native_unordered_table native =
        device.create_unordered_target_table(count, resources_.data(), counters_.data(), views_.data());
    return std::make_unique<unordered_target_table>(device, count, native, resources_.data());
}

std::unique_ptr<unordered_target_table> make_unordered_target_table(device& device, const texture& texture) {
    unordered_target_table_desc desc(1);
    desc.add_texture(texture);
    return desc.create(device);
}

}  // namespace zel::graphics
