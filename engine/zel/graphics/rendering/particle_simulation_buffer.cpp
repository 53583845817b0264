#include "engine/zel/graphics/rendering/particle_simulation_buffer.hpp"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/transition_barrier.hpp"
#include "engine/zel/graphics/unordered_target_table_desc.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr resource_memory device_memory = 1;
constexpr std::uint32_t shader_resource_and_unordered_access = 5;
constexpr std::uint32_t unordered_access_only = 4;
constexpr std::uint32_t r32g32b32a32_uint = 3;
constexpr std::uint32_t r32_uint = 42;
constexpr std::uint32_t r32_sint = 43;
constexpr std::int32_t unordered_buffer_view = 1;

// How the checks of allocate report themselves: the same source, function
// and lines on every build, so reports from different builds compare.
constexpr const char* allocate_source = "engine/zel/graphics/rendering/particle_simulation_buffer";
constexpr const char* allocate_function =
    "struct zel::graphics::rendering::particle_buffer_info __cdecl "
    "zel::graphics::rendering::particle_simulation_buffer::allocate(int,int)";
constexpr int data_range_line = 136;
constexpr int dead_range_line = 154;
constexpr int alive_range_line = 194;

[[noreturn]] void fail_range(int line, const char* expression) {
    throw graphics_error(allocate_source, line, allocate_function, expression);
}

// Moves `offset` from the value o it holds to next(o) in one atomic step
// and returns o with the 64-bit end. Ends are formed in 64 bits and stored
// saturated at the largest 32-bit offset: an oversized request makes the
// buffer full for good instead of wrapping the offset back into ranges
// already handed out.
template <class Next>
std::pair<std::int32_t, std::int64_t> advance(std::atomic<std::int32_t>& offset, Next next) {
    std::int32_t current = offset.load();
    for (;;) {
        const std::int64_t end = next(static_cast<std::int64_t>(current));
        const auto stored =
            static_cast<std::int32_t>(std::min<std::int64_t>(end, std::numeric_limits<std::int32_t>::max()));
        if (offset.compare_exchange_weak(current, stored)) return {current, end};
    }
}

unordered_view_desc structured_unordered_view(std::int32_t stride, std::int32_t counter_offset,
                                              std::int32_t first_element, std::int32_t count) {
    unordered_view_desc view = empty_unordered_view();
    view.dimension = unordered_buffer_view;
    view.b = stride;
    view.c = counter_offset;
    view.d = first_element;
    view.e = count;
    return view;
}

resource_view_desc structured_resource_view(std::int32_t stride, std::int32_t first_element, std::int32_t count) {
    resource_view_desc view = empty_resource_view();
    view.dimension = view_buffer;
    view.a = first_element;
    view.b = count;
    view.c = stride;
    return view;
}

resource_barrier unordered_access_barrier(const buffer& b) {
    resource_barrier barrier;
    barrier.kind = 2;
    barrier.resource = b.native();
    return barrier;
}

}  // namespace

namespace detail {

particle_uav_to_indirect_argument_state_source::particle_uav_to_indirect_argument_state_source(
    particle_simulation_buffer& owner, std::unique_ptr<command_list> list)
    : owner_(&owner), list_(std::move(list)) {}

particle_uav_to_indirect_argument_state_source::~particle_uav_to_indirect_argument_state_source() = default;

command_list* particle_uav_to_indirect_argument_state_source::data() {
    list_->reset(nullptr, -1);
    list_->resource_barriers(
        transition_barrier(owner_->data_buffer().native(), particle_simulation_buffer::unordered_access,
                           particle_simulation_buffer::non_pixel_shader_resource),
        transition_barrier(owner_->alive_indices_buffer().native(), particle_simulation_buffer::unordered_access,
                           particle_simulation_buffer::indirect_argument_and_shader_resource));
    list_->close();
    return list_.get();
}

}  // namespace detail

particle_simulation_buffer::particle_simulation_buffer(graphics::device& device) {
    // One zeroed staging array as large as the biggest buffer fills all
    // three; the alive pattern is written after the other two were made, so
    // only the alive buffer receives it.
    std::vector<std::uint32_t> staging(static_cast<std::size_t>(data_buffer_bytes) / 4, 0u);

    const subresource_data data{staging.data(), data_buffer_bytes, data_buffer_bytes};
    m_data_buffer = std::make_unique<buffer>(device, device_memory,
                                             buffer_desc{data_buffer_bytes, shader_resource_and_unordered_access},
                                             non_pixel_shader_resource, &data);
    m_data_buffer->set_name("particle_data_buffer");

    const subresource_data dead{staging.data(), dead_indices_buffer_bytes, dead_indices_buffer_bytes};
    m_dead_indices_buffer = std::make_unique<buffer>(
        device, device_memory, buffer_desc{dead_indices_buffer_bytes, unordered_access_only}, unordered_access, &dead);
    m_dead_indices_buffer->set_name("particle_dead_indices_buffer");

    // Before each page boundary p (but the first page's start) the word at
    // p - 4 reads 4 and the one at p + 4 reads 1: with the alive count at p
    // between them, {4, count, 1, 0} at p - 4 is a draw of four vertices per
    // alive particle and {count, 1, 0} at p a draw of one vertex each.
    constexpr std::int32_t pages = alive_indices_buffer_bytes / page_bytes;
    for (std::int32_t k = 1; k < pages; ++k) {
        const std::size_t word = static_cast<std::size_t>(k) * page_bytes / 4;
        staging[word - 1] = 4;
        staging[word + 1] = 1;
    }
    const subresource_data alive{staging.data(), alive_indices_buffer_bytes, alive_indices_buffer_bytes};
    m_alive_indices_buffer = std::make_unique<buffer>(device, device_memory,
                                                      buffer_desc{alive_indices_buffer_bytes,
                                                                  shader_resource_and_unordered_access},
                                                      unordered_access, &alive);
    m_alive_indices_buffer->set_name("particle_alive_indices_buffer");

    unordered_target_table_desc views(2);
    views.add(m_alive_indices_buffer->native(),
              unordered_view_desc::typed_buffer(m_alive_indices_buffer->desc(), r32g32b32a32_uint));
    views.add(m_dead_indices_buffer->native(),
              unordered_view_desc::typed_buffer(m_dead_indices_buffer->desc(), r32_uint));
    m_uav_table = views.create(device);

    auto list = device.create_command_list(command_list_type::direct, false, nullptr,
                                           "particle_uav_to_indirect_argument_state_source");
    list->close();
    m_state_source =
        std::make_unique<detail::particle_uav_to_indirect_argument_state_source>(*this, std::move(list));
}

particle_simulation_buffer::~particle_simulation_buffer() {
    m_state_source.reset();
    m_uav_table.reset();
    m_alive_indices_buffer.reset();
    m_dead_indices_buffer.reset();
    m_data_buffer.reset();
}

particle_buffer_info particle_simulation_buffer::allocate(std::int32_t element_count,
                                                          std::int32_t element_size_in_bytes) {
    // A size of 0 would divide by zero below and a negative count would move
    // the offsets backwards over other systems' ranges.
    ZEL_GRAPHICS_CHECK(element_count >= 0 && element_size_in_bytes > 0);
    const std::int64_t n = element_count;
    const std::int64_t s = element_size_in_bytes;

    particle_buffer_info info;
    info.data_buffer = m_data_buffer->native();

    // Records: the first whole element at or after the free byte.
    const auto [data_offset, data_end] =
        advance(m_next_data_offset_in_bytes, [&](std::int64_t o) { return ((o + s - 1) / s + n) * s; });
    const std::int64_t first = (data_offset + s - 1) / s;
    info.data_uav = structured_unordered_view(element_size_in_bytes, 0, static_cast<std::int32_t>(first),
                                              element_count);
    info.data_srv = structured_resource_view(element_size_in_bytes, static_cast<std::int32_t>(first), element_count);
    if (!(data_end <= m_data_buffer->desc().size))
        fail_range(data_range_line,
                   "(info.data_uav.first_element + element_count) * data_element_size_in_bytes <= "
                   "m_data_buffer->desc().byte_width");

    // Dead list: the counter word, then the indices, in whole pages so the
    // next system's counter again starts a page.
    const std::int64_t dead_bytes = (((4 * (n + 1) - 1) >> 12) + 1) * page_bytes;
    const auto [dead_start, dead_next] =
        advance(m_next_dead_indices_offset_in_bytes, [&](std::int64_t d) { return d + dead_bytes; });
    (void)dead_next;
    info.dead_indices_buffer = m_dead_indices_buffer->native();
    info.dead_counter_buffer = m_dead_indices_buffer->native();
    info.dead_indices_uav = structured_unordered_view(4, dead_start, dead_start / 4 + 1, element_count);
    if (!((static_cast<std::int64_t>(dead_start) / 4 + 1 + n) * 4 <= m_dead_indices_buffer->desc().size))
        fail_range(dead_range_line,
                   "(info.dead_indices_uav.first_element + element_count) * 4 <= "
                   "m_dead_indices_buffer->desc().byte_width");
    info.dead_count_uav = structured_unordered_view(0, 0, dead_start / 4, 1);
    info.dead_count_uav.format = r32_sint;

    // Alive list: the indices right after the previous system's, then the
    // counter on the next page boundary past them, with the draw arguments
    // around it; the system owns the words from c - 4 to c + 8.
    auto counter_after = [&](std::int64_t e) { return ((e + 4 * n + 3) / page_bytes + 1) * page_bytes; };
    const auto [alive_start, alive_end] =
        advance(m_next_alive_indices_offset_in_bytes, [&](std::int64_t e) { return counter_after(e) + 12; });
    // This allocation's own end decides, not the shared offset read again:
    // another thread may have moved that on meanwhile.
    if (!(alive_end <= m_alive_indices_buffer->desc().size))
        fail_range(alive_range_line, "m_next_alive_indices_offset_in_bytes <= m_alive_indices_buffer->desc().byte_width");
    const auto counter = static_cast<std::int32_t>(counter_after(alive_start));
    info.alive_indices_buffer = m_alive_indices_buffer->native();
    info.alive_counter_buffer = m_alive_indices_buffer->native();
    info.alive_indices_uav = structured_unordered_view(4, counter, alive_start / 4, element_count);
    info.alive_indices_srv = structured_resource_view(4, alive_start / 4, element_count);
    info.indirect_arguments_offset_in_bytes = counter - 4;
    info.alive_count_offset_in_bytes = counter;
    return info;
}

void particle_simulation_buffer::add_uav_barriers(command_list& list) const {
    list.resource_barriers(unordered_access_barrier(*m_data_buffer), unordered_access_barrier(*m_dead_indices_buffer));
}

void particle_simulation_buffer::transition_alive_indices_to_uav(command_list& list) const {
    const resource_barrier barrier =
        transition_barrier(m_alive_indices_buffer->native(), indirect_argument_and_shader_resource, unordered_access);
    list.resource_barriers(1, &barrier);
}

}  // namespace zel::graphics::rendering
