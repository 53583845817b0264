#include "engine/zel/graphics/rendering/render_target_placement.hpp"

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/rendering/shadow_texture.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr resource_state shader_resource_state = 192;

void create_named_target(const named_target& target, resource_heap& heap, std::uint64_t offset) {
    auto made = target.clear ? std::make_unique<texture>(heap, offset, target.desc, target.state, *target.clear)
                             : std::make_unique<texture>(heap, offset, target.desc, target.state);
    made->set_name(target.name.c_str());
    *target.destination = std::move(made);
}

}  // namespace

texture_desc named_target_desc(std::int32_t width, std::int32_t height, DXGI_FORMAT format, std::uint32_t usage,
                               std::int32_t mip_levels) {
    return texture_desc(format, usage, width, height, 0, mip_levels, 1);
}

std::uint64_t place_named_target(aliasing_heap_group& lane, named_target target) {
    ZEL_GRAPHICS_CHECK(target.destination);
    const texture_desc desc = target.desc;
    return lane.place(desc, [target = std::move(target)](resource_heap& heap, std::uint64_t offset) {
        create_named_target(target, heap, offset);
    });
}

std::uint64_t place_named_target_pair(aliasing_heap_group& lane, named_target first, named_target second) {
    ZEL_GRAPHICS_CHECK(first.destination && second.destination);
    const std::uint64_t first_size = lane.allocation_size(first.desc);
    const texture_desc first_desc = first.desc;
    const texture_desc second_desc = second.desc;
    const std::uint64_t offset =
        lane.place(first_desc, [first = std::move(first), second = std::move(second), first_size](
                                   resource_heap& heap, std::uint64_t at) {
            create_named_target(first, heap, at);
            create_named_target(second, heap, at + first_size);
        });
    lane.reserve(second_desc);
    return offset;
}

std::uint64_t place_shadow_cascades(aliasing_heap_group& lane, graphics::device& device, std::int32_t size,
                                    std::int32_t cascade_count, std::shared_ptr<shadow_texture>& destination) {
    const texture_desc desc(DXGI_FORMAT_R16_TYPELESS, texture_desc::shader_resource | texture_desc::depth_stencil,
                            size, size, 0, 1, cascade_count);
    return lane.place(desc, [&device, &destination, desc, size, cascade_count](resource_heap& heap,
                                                                               std::uint64_t offset) {
        resource_clear_value clear;
        clear.format = DXGI_FORMAT_D16_UNORM;
        clear.depth_stencil.depth = 1.0f;
        clear.depth_stencil.stencil = 0;
        auto cascades = std::make_shared<texture>(heap, offset, desc, shader_resource_state, clear);
        cascades->set_name("directional_light_shadow_cascades");
        destination = std::make_shared<shadow_texture>(device, size, 0, std::move(cascades), 0, cascade_count);
    });
}

}  // namespace zel::graphics::rendering
