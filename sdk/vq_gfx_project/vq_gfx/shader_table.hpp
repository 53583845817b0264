#pragma once
// How the shader tables of one ray-tracing pipeline lie in a shared buffer:
// the sizes of its four sections and a builder that writes shader
// identifiers into them and prepares the shader-table ranges a dispatch
// takes. The frame graph owns the buffer and the tables.
#include <array>
#include <cstdint>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/feature_support.hpp"
#include "sdk/vq_gfx_project/vq_gfx/ray_tracing_types.hpp"

namespace vq_gfx {

// The sizes a backend reports for shader identifiers and tables.
struct shader_table_alignments {
    std::uint32_t identifier_size = 0;
    std::uint32_t table_alignment = 0;
    std::uint32_t record_alignment = 0;

    static shader_table_alignments of(const feature_support& support) {
        return {support.shader_identifier_size, support.shader_table_alignment, support.shader_record_alignment};
    }
};

struct shader_table_section {
    std::uint32_t count = 0;
    std::uint32_t identifier_size = 0;
    std::uint32_t stride = 0;
    std::uint32_t size = 0;
};

// Sections in buffer order.
enum class shader_table_kind : std::uint32_t { ray_generation = 0, hit_group = 1, miss = 2, callable = 3 };

struct shader_table_layout {
    // Ray generation: stride the identifier rounded to the table alignment,
    // size stride x count. Hit groups and miss: stride the identifier
    // rounded to the record alignment, size stride x count rounded to the
    // table alignment (0 when an alignment is 0). Callable: no records.
    shader_table_layout(const shader_table_alignments& alignments, std::uint32_t ray_generation_count,
                        std::uint32_t hit_group_count, std::uint32_t miss_count);

    const shader_table_section& operator[](shader_table_kind kind) const {
        return sections[static_cast<std::size_t>(kind)];
    }
    std::uint64_t total_size() const;

    std::array<shader_table_section, 4> sections;
};

// Writes one section's records.
class shader_table_writer {
public:
    shader_table_writer() = default;
    shader_table_writer(std::vector<std::uint8_t>* buffer, std::uint64_t start, std::uint64_t write_position,
                        const shader_table_section& section);

    // Copies the identifier into the next record. Throws the check report
    // past the section's record count or for an identifier larger than the
    // section's.
    void write(const shader_identifier_data& identifier);

    std::uint64_t start() const { return m_start; }
    std::uint64_t write_position() const { return m_write_position; }
    std::uint32_t records_written() const { return m_written; }
    // (count - 1) x stride + identifier size for two or more records, count
    // x identifier size otherwise.
    std::uint32_t occupied_bytes() const { return m_occupied; }

private:
    std::vector<std::uint8_t>* m_buffer = nullptr;
    std::uint32_t m_occupied = 0;
    std::uint64_t m_write_position = 0;
    std::uint64_t m_start = 0;
    std::uint32_t m_written = 0;
    shader_table_section m_section;
};

class shader_table_builder {
public:
    // The sections follow one another from `base_offset`; the hit-group,
    // miss and callable records start at the table alignment. The buffer
    // grows to hold every section.
    shader_table_builder(std::vector<std::uint8_t>* buffer, std::uint64_t base_offset,
                         const shader_table_alignments& alignments, const shader_table_layout& layout);

    shader_table_writer& writer(shader_table_kind kind) { return m_writers[static_cast<std::size_t>(kind)]; }
    const shader_table_writer& writer(shader_table_kind kind) const {
        return m_writers[static_cast<std::size_t>(kind)];
    }
    // The dispatch's ranges (no buffer yet; the owner sets it), width,
    // height and depth 1. Every range spans all records of its section.
    const dispatch_rays_description& description() const { return m_description; }
    // Gives every range the buffer that holds the tables.
    void set_buffer(std::uint64_t buffer);

private:
    std::array<shader_table_writer, 4> m_writers;
    shader_table_alignments m_alignments;
    shader_table_layout m_layout;
    dispatch_rays_description m_description;
};

}  // namespace vq_gfx
