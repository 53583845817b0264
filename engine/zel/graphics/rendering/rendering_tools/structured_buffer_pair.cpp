#include "engine/zel/graphics/rendering/rendering_tools/structured_buffer_pair.hpp"

#include <limits>
#include <string>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr resource_memory device_memory = 1;
constexpr resource_state non_pixel_shader_resource = 64;
constexpr std::uint32_t shader_resource_usage = 1;

std::unique_ptr<buffer> make_buffer(graphics::device& device, const buffer_desc& desc,
                                    const std::vector<math::vector<float, 4>>* initial) {
    if (!initial) return std::make_unique<buffer>(device, device_memory, desc, non_pixel_shader_resource, nullptr);
    const subresource_data data{initial->data(), desc.size, desc.size};
    return std::make_unique<buffer>(device, device_memory, desc, non_pixel_shader_resource, &data);
}

}  // namespace

structured_buffer_pair::structured_buffer_pair(graphics::device& device, std::uint64_t count,
                                               const structured_buffer_pair_data* data)
    : device(&device), has_initial_data(data != nullptr) {
    if (data) {
        // Both buffers are sized from the first vector; a shorter second one
        // would be read past its end.
        if (data->first.size() != data->second.size())
            throw graphics_error("The initial data of a structured buffer pair has " +
                                 std::to_string(data->first.size()) + " first and " +
                                 std::to_string(data->second.size()) + " second elements; both must be equal.");
        initial_element_count = data->first.size();
    }
    element_count = data ? initial_element_count : count;
    ZEL_GRAPHICS_CHECK_MESSAGE(element_count <= std::numeric_limits<std::int32_t>::max() / element_bytes,
                               "A structured buffer pair larger than 2 GiB cannot be described.");

    const buffer_desc desc{static_cast<std::int32_t>(element_count * element_bytes),
                           data ? shader_resource_usage : shader_resource_usage | buffer_desc::unordered_access};
    const resource_view_desc view = resource_view_desc::structured_buffer(desc, element_bytes);
    resource_table_desc entries(1, view);
    if (element_count != 0) {
        first = make_buffer(device, desc, data ? &data->first : nullptr);
        second = make_buffer(device, desc, data ? &data->second : nullptr);
        entries.add(first->native(), view);
        entries.add(second->native(), view);
    } else {
        entries.add_empty(view);
        entries.add_empty(view);
    }
    table = entries.create(device);
}

structured_buffer_pair::~structured_buffer_pair() {
    table.reset();
    second.reset();
    first.reset();
}

}  // namespace zel::graphics::rendering
