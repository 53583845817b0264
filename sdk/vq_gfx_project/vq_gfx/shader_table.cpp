#include "sdk/vq_gfx_project/vq_gfx/shader_table.hpp"

#include <cstring>
#include <string>

#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx {
namespace {

std::uint64_t align_up(std::uint64_t x, std::uint64_t a) { return a == 0 ? x : x + (a - x % a) % a; }

}  // namespace

shader_table_layout::shader_table_layout(const shader_table_alignments& alignments,
                                         std::uint32_t ray_generation_count, std::uint32_t hit_group_count,
                                         std::uint32_t miss_count) {
    const std::uint32_t id = alignments.identifier_size;
    auto& ray_generation = sections[static_cast<std::size_t>(shader_table_kind::ray_generation)];
    ray_generation.count = ray_generation_count;
    ray_generation.identifier_size = id;
    ray_generation.stride = static_cast<std::uint32_t>(align_up(id, alignments.table_alignment));
    ray_generation.size = ray_generation.stride * ray_generation_count;
    const std::uint32_t record_stride =
        alignments.record_alignment == 0 ? 0 : static_cast<std::uint32_t>(align_up(id, alignments.record_alignment));
    auto records = [&](shader_table_kind kind, std::uint32_t count) {
        auto& s = sections[static_cast<std::size_t>(kind)];
        s.count = count;
        s.identifier_size = id;
        s.stride = record_stride;
        s.size = alignments.table_alignment == 0
                     ? 0
                     : static_cast<std::uint32_t>(align_up(std::uint64_t{record_stride} * count,
                                                           alignments.table_alignment));
    };
    records(shader_table_kind::hit_group, hit_group_count);
    records(shader_table_kind::miss, miss_count);
    records(shader_table_kind::callable, 0);
}

std::uint64_t shader_table_layout::total_size() const {
    std::uint64_t total = 0;
    for (const auto& s : sections) total += s.size;
    return total;
}

shader_table_writer::shader_table_writer(std::vector<std::uint8_t>* buffer, std::uint64_t start,
                                         std::uint64_t write_position, const shader_table_section& section)
    : m_buffer(buffer),
      m_occupied(section.count >= 2 ? (section.count - 1) * section.stride + section.identifier_size
                                    : section.count * section.identifier_size),
      m_write_position(write_position),
      m_start(start),
      m_section(section) {}

void shader_table_writer::write(const shader_identifier_data& identifier) {
    if (m_written >= m_section.count)
        VQ_GFX_THROW_ERROR("records written < count",
                           ("A shader table section of " + std::to_string(m_section.count) + " records is full")
                               .c_str());
    if (identifier.size > m_section.identifier_size || identifier.size > identifier.bytes.size())
        VQ_GFX_THROW_ERROR("identifier.size <= identifier size", "Shader identifier larger than the table's");
    const std::uint64_t end = m_write_position + m_section.identifier_size;
    if (m_buffer->size() < end) m_buffer->resize(end);
    std::memcpy(m_buffer->data() + m_write_position, identifier.bytes.data(), identifier.size);
    m_write_position += m_section.stride;
    ++m_written;
}

shader_table_builder::shader_table_builder(std::vector<std::uint8_t>* buffer, std::uint64_t base_offset,
                                           const shader_table_alignments& alignments,
                                           const shader_table_layout& layout)
    : m_alignments(alignments), m_layout(layout) {
    std::uint64_t start = base_offset;
    std::uint64_t end = base_offset;
    for (std::size_t i = 0; i < 4; ++i) {
        const shader_table_section& section = layout.sections[i];
        // Records after ray generation start at the table alignment; the
        // section keeps its unrounded start.
        const std::uint64_t position = i == 0 ? start : align_up(start, alignments.table_alignment);
        m_writers[i] = shader_table_writer(buffer, start, position, section);
        end = std::max(end, position + section.size);
        start += section.size;
    }
    if (buffer->size() < end) buffer->resize(end);

    auto range = [&](shader_table_kind kind, bool whole_table) {
        const shader_table_section& section = layout[kind];
        shader_table_range r;
        if (section.count == 0) return r;
        r.offset = writer(kind).write_position();
        r.stride = section.count >= 2 ? section.stride : 0;
        // A dispatch indexes every record of the miss, hit-group and
        // callable tables, so their ranges span all of them.
        r.size = whole_table ? std::uint64_t{section.stride} * section.count : section.stride;
        return r;
    };
    m_description.ray_generation = range(shader_table_kind::ray_generation, false);
    m_description.miss = range(shader_table_kind::miss, true);
    m_description.hit_group = range(shader_table_kind::hit_group, true);
    m_description.callable = range(shader_table_kind::callable, true);
    m_description.width = 1;
    m_description.height = 1;
    m_description.depth = 1;
}

void shader_table_builder::set_buffer(std::uint64_t buffer) {
    for (shader_table_range* r : {&m_description.ray_generation, &m_description.miss, &m_description.hit_group,
                                  &m_description.callable})
        r->buffer = buffer;
}

}  // namespace vq_gfx
