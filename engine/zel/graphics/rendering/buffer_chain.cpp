#include "engine/zel/graphics/rendering/buffer_chain.hpp"

#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/resource_table_desc.hpp"
#include "engine/zel/graphics/unordered_target_table_desc.hpp"

namespace zel::graphics {
namespace {

constexpr resource_state shader_resource_state = 64;
constexpr resource_state unordered_access_state = 8;
constexpr std::uint32_t shader_resource_and_unordered_access = 5;

resource_barrier transition(const buffer& b, resource_state before, resource_state after) {
    resource_barrier barrier;
    barrier.kind = 0;
    barrier.resource = b.native();
    barrier.subresource = 0xFFFFFFFF;
    barrier.state_before = before;
    barrier.state_after = after;
    return barrier;
}

}  // namespace

buffer_chain::buffer_chain(graphics::device& device, const buffer_desc& desc, std::int32_t element_stride,
                           std::int32_t element_count, std::int32_t slot_count, std::int32_t buffers_per_slot,
                           const std::string& name, const subresource_data* data)
    : buffers_per_slot_(buffers_per_slot), slot_count_(slot_count) {
    ZEL_GRAPHICS_CHECK(slot_count > 0 && buffers_per_slot > 0);
    const auto total = static_cast<std::size_t>(slot_count) * static_cast<std::size_t>(buffers_per_slot);
    buffers_.reserve(total);
    before_write_.reserve(total);
    after_write_.reserve(total);
    if (desc.usage_flags != shader_resource_and_unordered_access) return;

    unordered_view_desc unordered;
    unordered.dimension = 1;  // buffer
    unordered.b = element_stride;
    unordered.e = element_count;
    resource_view_desc shader_resource;
    shader_resource.dimension = view_buffer;
    shader_resource.b = element_count;
    shader_resource.c = element_stride;
    for (std::int32_t s = 0; s < slot_count; ++s) {
        unordered_target_table_desc unordered_desc(buffers_per_slot);
        resource_table_desc resource_desc(buffers_per_slot);
        for (std::int32_t i = 0; i < buffers_per_slot; ++i) {
            auto& made = buffers_.emplace_back(
                std::make_unique<buffer>(device, 1, desc, shader_resource_state, data));
            made->set_name((name + "_element_" + std::to_string(s) + "_buffer_" + std::to_string(i)).c_str());
            before_write_.push_back(transition(*made, shader_resource_state, unordered_access_state));
            after_write_.push_back(transition(*made, unordered_access_state, shader_resource_state));
            unordered_desc.add(made->native(), unordered);
            resource_desc.add(made->native(), shader_resource);
        }
        unordered_tables_.push_back(unordered_desc.create(device));
        resource_tables_.push_back(resource_desc.create(device));
    }
}

void buffer_chain::record_slot_barriers(command_list& list, const std::vector<resource_barrier>& barriers,
                                        std::int32_t s) const {
    if (barriers.empty()) return;
    list.resource_barriers(buffers_per_slot_, barriers.data() + slot(s) * slot(buffers_per_slot_));
}

void buffer_chain::advance(command_list& list, bool record_barriers) {
    if (record_barriers) record_slot_barriers(list, after_write_, current_slot_);
    current_slot_ = current_slot_ + 1 == slot_count_ ? 0 : current_slot_ + 1;
}

void buffer_chain::record_before_write_barriers(command_list& list) const {
    record_slot_barriers(list, before_write_, current_slot_);
}

buffer& buffer_chain::buffer_at(std::int32_t s, std::int32_t index) const {
    ZEL_GRAPHICS_CHECK(s >= 0 && s < slot_count_ && index >= 0 && index < buffers_per_slot_ && !buffers_.empty());
    return *buffers_[slot(s) * slot(buffers_per_slot_) + slot(index)];
}

}  // namespace zel::graphics
