#include "engine/zel/graphics/resource_table_desc.hpp"

#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/vertex_buffer.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics {
namespace {

resource_view_desc all_zero_view() {
    resource_view_desc v;
    v.dimension = 0;
    return v;
}

}  // namespace

resource_table_desc::resource_table_desc(std::int32_t count) : default_view_(all_zero_view()) {
    const auto room = static_cast<std::size_t>(count > 0 ? count : 0);
    resources_.reserve(room);
    views_.reserve(room);
    set_.reserve(room);
}

resource_table_desc::resource_table_desc(std::int32_t count, const resource_view_desc& default_view)
    : resource_table_desc(count) {
    default_view_ = default_view;
    default_counts_as_set_ = true;
}

void resource_table_desc::add(const native_resource& resource, const resource_view_desc& view) {
    resources_.push_back(resource);
    views_.push_back(view);
    set_.push_back(true);
}

void resource_table_desc::add_texture(const texture& texture) {
    add(texture.native(), resource_view_for_texture(texture.description()));
}

void resource_table_desc::add_buffer(const buffer& buffer, std::int32_t stride) {
    add(buffer.native(), resource_view_desc::structured_buffer(buffer.desc(), stride));
}

void resource_table_desc::add_vertex_buffer(const vertex_buffer& buffer, std::int32_t stride) {
    const std::int64_t vertex_stride = buffer.layout().m_strides[0];
    const std::int64_t byte_size = (std::int64_t{buffer.first_vertex()} + buffer.vertex_count()) * vertex_stride;
    // The vertices lie in one buffer, whose size fits its description.
    const buffer_desc vertices{static_cast<std::int32_t>(byte_size), 0};
    add(buffer.native_buffer(), resource_view_desc::structured_buffer(vertices, stride));
}

void resource_table_desc::add_empty(const resource_view_desc& view) { add(native_resource{}, view); }

void resource_table_desc::resize(std::int32_t count) {
    ZEL_GRAPHICS_CHECK(count >= 0);
    const auto wanted = static_cast<std::size_t>(count);
    if (wanted <= resources_.size()) return;
    resources_.resize(wanted);
    views_.resize(wanted, default_view_);
    set_.resize(wanted, default_counts_as_set_);
}

void resource_table_desc::set(std::int32_t index, const native_resource& resource, const resource_view_desc& view) {
    ZEL_GRAPHICS_CHECK(index >= 0);
    if (index >= size()) resize(index + 1);
    const auto k = static_cast<std::size_t>(index);
    resources_[k] = resource;
    views_[k] = view;
    set_[k] = true;
}

std::unique_ptr<resource_table> resource_table_desc::create(graphics::device& device) const {
    const std::int32_t count = size();
    auto table = std::make_unique<resource_table>(
        device, count, device.create_resource_table(count, resources_.data(), views_.data()));
    for (resource_table_receiver* receiver : receivers_) receiver->receive(*table);
    return table;
}

std::unique_ptr<resource_table> make_texture_resource_table(device& device, const texture& texture) {
    resource_table_desc desc(1);
    desc.add_texture(texture);
    return desc.create(device);
}

}  // namespace zel::graphics
