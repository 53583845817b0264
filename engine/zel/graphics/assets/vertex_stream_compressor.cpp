#include "engine/zel/graphics/assets/vertex_stream_compressor.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/zel/graphics/assets/transformation_shader_builder.hpp"
#include "engine/zel/graphics/format_sizes.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/vertex_attribute_packing.hpp"

namespace zel::graphics::assets {

namespace {

constexpr std::int32_t r32g32b32a32_float = 2;
constexpr std::int32_t r32g32b32_float = 6;
constexpr std::int32_t r16g16b16a16_float = 10;
constexpr std::int32_t r32g32_float = 16;
constexpr std::int32_t r10g10b10a2_unorm = 24;
constexpr std::int32_t r8g8b8a8_snorm = 31;
constexpr std::int32_t r16g16_float = 34;

std::uint32_t size_of(std::int32_t format) { return bytes_per_pixel(static_cast<DXGI_FORMAT>(format)); }

bool is_half_target(std::int32_t f) { return (f >= 9 && f <= 14) || (f >= 33 && f <= 38) || (f >= 53 && f <= 59); }

std::string indexed_name(const input_element& e) { return e.semantic_name + std::to_string(e.semantic.index); }

}  // namespace

vertex_compression_settings compression_settings(const transformation_shader_options& options) {
    return {options.variant_n8, options.variant_n10, options.option_3, options.option_4, options.option_5 != 0};
}

vertex_stream_compressor::vertex_stream_compressor(symbol_table& symbols, const std::uint16_t* half_base,
                                                   const std::uint8_t* half_shift,
                                                   const vertex_compression_settings& settings)
    : symbols_(&symbols), half_base_(half_base), half_shift_(half_shift), builder_(symbols, 0) {
    slots_ = {{"SV_Position", 0}, {"POSITION", 0}, {"TEXCOORD", 1}, {"TEXCOORD1", 1},
              {"NORMAL", 1},      {"TANGENT", 1},  {"DisplacementNormal", 0}, {"COLOR", 1}};
    const std::pair<const char*, std::int32_t> order[] = {
        {"SV_Position", 0}, {"DisplacementNormal", 1}, {"TEXCOORD", 2}, {"NORMAL", 3}, {"TANGENT", 4}};
    for (const auto& [name, value] : order) builder_.m_semantic_order[symbols.get(name).index] = value;

    if (settings.normals_to_snorm8)
        snorm8_.insert({"NORMAL", "TANGENT"});
    else if (settings.normals_to_unorm10)
        unorm10_.insert({"NORMAL", "TANGENT"});
    else if (settings.normals_to_half)
        half_.insert({"NORMAL", "TANGENT"});
    if (settings.normals_to_unorm10)
        unorm10_.insert("DisplacementNormal");
    else if (settings.normals_to_half)
        half_.insert("DisplacementNormal");
    if (settings.texcoords_to_half) half_.insert("TEXCOORD");
    if (settings.colors_to_half) half_.insert("COLOR");
}

std::int32_t vertex_stream_compressor::slot_of(const std::string& name, std::int32_t index) const {
    auto it = slots_.find(name + std::to_string(index));
    if (it == slots_.end()) it = slots_.find(name);
    return it == slots_.end() ? 2 : it->second;
}

std::int32_t vertex_stream_compressor::target_format(const std::string& name, std::int32_t format) const {
    if (half_.count(name)) {
        if (format == r32g32b32a32_float || format == r32g32b32_float) return r16g16b16a16_float;
        if (format == r32g32_float) return r16g16_float;
        return format;
    }
    if (unorm10_.count(name)) return r10g10b10a2_unorm;
    if (snorm8_.count(name)) return r8g8b8a8_snorm;
    return format;
}

void vertex_stream_compressor::add_stream(const input_layout_desc& stream) {
    for (const input_element& e : stream.m_elements)
        builder_.add_element(e.semantic_name, e.semantic.index, target_format(e.semantic_name, e.format),
                             slot_of(e.semantic_name, e.semantic.index), false, 0);
}

const input_layout_desc& vertex_stream_compressor::build_layout() {
    builder_.build(layout_);
    return layout_;
}

void vertex_stream_compressor::write_element(const std::uint8_t* source, std::int32_t source_format,
                                             std::uint8_t* target, std::int32_t target_format) const {
    if (source_format == target_format) {
        std::memcpy(target, source, size_of(source_format));
        return;
    }
    const bool float3 = source_format == r32g32b32_float;
    const bool float4 = source_format == r32g32b32a32_float;
    if (is_half_target(target_format)) {
        const std::uint32_t floats = (size_of(source_format) + 3) / 4;
        const std::uint32_t room = size_of(target_format) / 2;
        for (std::uint32_t i = 0; i < floats && i < room; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, source + 4 * i, 4);
            const std::uint32_t k = bits >> 23;
            const auto half = static_cast<std::uint16_t>(half_base_[k] + ((bits & 0x7FFFFFu) >> half_shift_[k]));
            std::memcpy(target + 2 * i, &half, 2);
        }
        return;
    }
    if (!float3 && !float4) return;
    float v[4];
    std::memcpy(v, source, float3 ? 12 : 16);
    std::uint32_t word = 0;
    if (target_format == r10g10b10a2_unorm) {
        if (float3)
            pack_normals_10_10_10_2(v, v + 3, &word);
        else
            pack_tangents_10_10_10_2(v, v + 4, &word);
    } else if (target_format == r8g8b8a8_snorm) {
        if (float3)
            pack_snorm8x4_from3(v, v + 3, &word);
        else
            pack_snorm8x4_from4(v, v + 4, &word);
    } else {
        return;
    }
    std::memcpy(target, &word, 4);
}

void vertex_stream_compressor::convert_stream(const input_layout_desc& stream, const std::vector<std::uint8_t>& data) {
    const std::uint32_t stride = stream.m_stream_count > 0 ? static_cast<std::uint32_t>(stream.m_strides[0]) : 0;
    if (stride == 0) return;
    const std::uint32_t vertex_count = static_cast<std::uint32_t>(data.size() / stride);
    // Every stream fills the same slots: a stream of another length would
    // write past the slots' data or leave part of it unset.
    if (counted_ && vertex_count != vertex_count_)
        throw graphics_error("Vertex streams of a geometry differ in vertex count.");
    counted_ = true;
    vertex_count_ = vertex_count;
    for (std::int32_t s = 0; s < layout_.m_stream_count && s < slot_count; ++s) {
        auto& out = slot_data_[static_cast<std::size_t>(s)];
        const std::size_t size = std::size_t{vertex_count} * static_cast<std::size_t>(layout_.m_strides[s]);
        if (out.empty()) out.assign(size, 0);
    }
    for (const input_element& e : stream.m_elements) {
        const std::string name = indexed_name(e);
        const auto target = std::find_if(layout_.m_elements.begin(), layout_.m_elements.end(),
                                         [&](const input_element& t) { return indexed_name(t) == name; });
        if (target == layout_.m_elements.end()) continue;
        const std::uint32_t source_size = size_of(e.format);
        if (static_cast<std::uint32_t>(e.offset) + source_size > stride) continue;
        auto& out = slot_data_[static_cast<std::size_t>(target->slot)];
        const auto target_stride = static_cast<std::size_t>(layout_.m_strides[target->slot]);
        for (std::uint32_t v = 0; v < vertex_count; ++v)
            write_element(data.data() + std::size_t{v} * stride + static_cast<std::size_t>(e.offset), e.format,
                          out.data() + v * target_stride + static_cast<std::size_t>(target->offset), target->format);
    }
}

position_bounds compute_position_bounds(const input_layout_desc& stream, const std::vector<std::uint8_t>& data) {
    position_bounds bounds;
    const auto position = std::find_if(stream.m_elements.begin(), stream.m_elements.end(), [](const input_element& e) {
        return e.semantic_name == "SV_Position" || e.semantic_name == "POSITION";
    });
    if (position == stream.m_elements.end()) return bounds;
    const std::size_t stride = stream.m_stream_count > 0 ? static_cast<std::size_t>(stream.m_strides[0]) : 0;
    std::array<float, 3> lo{}, hi{};
    lo.fill(3.4028235e38f);
    hi.fill(-3.4028235e38f);
    if (stride > 0 && static_cast<std::size_t>(position->offset) + 12 <= stride) {
        for (std::size_t v = 0; v + 1 <= data.size() / stride; ++v) {
            float p[3];
            std::memcpy(p, data.data() + v * stride + static_cast<std::size_t>(position->offset), 12);
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
        }
    }
    const bool empty = hi[0] < lo[0] || hi[1] < lo[1] || hi[2] < lo[2];
    for (int a = 0; a < 3; ++a) {
        bounds.center[a] = empty ? 0.0f : (lo[a] + hi[a]) / 2;
        bounds.half_extent[a] = empty ? 0.0f : (hi[a] - lo[a]) / 2;
    }
    bounds.found = true;
    return bounds;
}

void split_index_sections(const std::vector<std::uint16_t>& indices, std::vector<std::uint16_t>& out,
                          std::vector<std::uint32_t>& bounds) {
    out.reserve(indices.size());
    bounds.push_back(0);
    for (std::uint16_t index : indices) {
        if (index == 0xFFFE)
            bounds.push_back(static_cast<std::uint32_t>(out.size()));
        else
            out.push_back(index);
    }
    bounds.push_back(static_cast<std::uint32_t>(out.size()));
}

}  // namespace zel::graphics::assets
