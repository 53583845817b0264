#include "engine/zel/graphics/framebuffer_desc.hpp"

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/texture.hpp"
#include "engine/zel/graphics/view_descriptions.hpp"

namespace zel::graphics {
namespace {

depth_stencil_view_desc no_depth_view() {
    depth_stencil_view_desc v;
    v.dimension = 0;
    return v;
}

}  // namespace

framebuffer_desc::framebuffer_desc(std::int32_t render_target_count) : depth_view_(no_depth_view()) {
    const auto room = static_cast<std::size_t>(render_target_count > 0 ? render_target_count : 0);
    targets_.reserve(room);
    views_.reserve(room);
}

void framebuffer_desc::add_render_target(const native_resource& resource, const render_target_view_desc& view) {
    targets_.push_back(resource);
    views_.push_back(view);
}

void framebuffer_desc::add_render_target(const texture& texture) {
    add_render_target(texture.native(), render_target_view_for_texture(texture.description()));
}

void framebuffer_desc::set_depth_target(const native_resource& resource, const depth_stencil_view_desc& view) {
    depth_ = resource;
    depth_view_ = view;
    has_depth_ = true;
}

std::unique_ptr<framebuffer> framebuffer_desc::create(device& device) const {
    const auto count = static_cast<std::int32_t>(targets_.size());
    auto native = device.create_framebuffer(count, targets_.data(), views_.data(), has_depth_ ? &depth_ : nullptr,
                                            has_depth_ ? &depth_view_ : nullptr);
    return std::make_unique<framebuffer>(device, count, std::move(native), views_, has_depth_ ? &depth_view_ : nullptr);
}

std::unique_ptr<framebuffer> make_framebuffer(device& device, const std::vector<const texture*>& textures) {
    framebuffer_desc desc(static_cast<std::int32_t>(textures.size()));
    for (const texture* t : textures) {
        if ((t->description().usage_flags & texture_desc::depth_stencil) == 0) {
            desc.add_render_target(*t);
        } else if (!desc.has_depth_target()) {
            desc.set_depth_target(t->native(), depth_stencil_view_for_texture(t->description()));
        }
    }
    const auto count = static_cast<std::int32_t>(desc.render_targets().size());
    const bool depth = desc.has_depth_target();
    auto native = device.create_framebuffer(count, desc.render_targets().data(), desc.render_target_views().data(),
                                            depth ? &desc.depth_target() : nullptr,
                                            depth ? &desc.depth_view() : nullptr);
    return std::make_unique<framebuffer>(device, count, std::move(native), std::vector<render_target_view_desc>{},
                                         depth ? &desc.depth_view() : nullptr);
}

std::unique_ptr<framebuffer> make_framebuffer(device& device, const texture& texture) {
    framebuffer_desc desc(1);
    desc.add_render_target(texture);
    return desc.create(device);
}

std::unique_ptr<framebuffer> make_framebuffer(device& device, const native_resource& resource,
                                              const render_target_view_desc& view) {
    framebuffer_desc desc(1);
    desc.add_render_target(resource, view);
    return desc.create(device);
}

}  // namespace zel::graphics
