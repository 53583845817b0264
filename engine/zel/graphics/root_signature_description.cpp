#include "engine/zel/graphics/root_signature_description.hpp"

#include <tuple>

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

root_parameter& root_signature_description::parameter(std::uint32_t index) {
    ZEL_GRAPHICS_CHECK(index < parameters.size());
    return parameters[index];
}

void root_signature_description::set_descriptor_table(std::uint32_t index, std::int32_t range_count,
                                                      const descriptor_range* ranges, std::int32_t visibility) {
    parameter(index) = {0, 0, 0, visibility, 0, true,
                        range_count > 0 ? std::vector<descriptor_range>(ranges, ranges + range_count)
                                        : std::vector<descriptor_range>{}};
}

void root_signature_description::set_constants(std::uint32_t index, std::int32_t value_count,
                                               std::int32_t shader_register, std::int32_t space) {
    parameter(index) = {1, shader_register, space, 0, value_count, true, {}};
}

void root_signature_description::set_descriptor(std::uint32_t index, std::int32_t shader_register, std::int32_t space,
                                                std::int32_t visibility) {
    parameter(index) = {2, shader_register, space, visibility, 0, true, {}};
}

void root_signature_description::set_shader_resource(std::uint32_t index, std::int32_t shader_register,
                                                     std::int32_t space) {
    parameter(index) = {3, shader_register, space, 0, 0, true, {}};
}

void root_signature_description::set_shader_resource_table(std::uint32_t index, std::int32_t base_register,
                                                           std::int32_t descriptor_count, std::int32_t offset) {
    const descriptor_range range{0, static_cast<std::uint32_t>(descriptor_count),
                                 static_cast<std::uint32_t>(base_register), 0, static_cast<std::uint32_t>(offset)};
    set_descriptor_table(index, 1, &range, 0);
}

void root_signature_description::set_unordered_access_table(std::uint32_t index, std::int32_t base_register,
                                                            std::int32_t descriptor_count, std::int32_t offset) {
    const descriptor_range range{1, static_cast<std::uint32_t>(descriptor_count),
                                 static_cast<std::uint32_t>(base_register), 0, static_cast<std::uint32_t>(offset)};
    set_descriptor_table(index, 1, &range, 0);
}

namespace {

auto range_key(const descriptor_range& r) {
    return std::make_tuple(r.range_type, static_cast<std::int32_t>(r.descriptor_count),
                           static_cast<std::int32_t>(r.base_register), static_cast<std::int32_t>(r.register_space),
                           static_cast<std::int32_t>(r.offset));
}

}  // namespace

bool root_signature_description::operator<(const root_signature_description& other) const {
    if (parameters.size() != other.parameters.size()) return parameters.size() < other.parameters.size();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const root_parameter& a = parameters[i];
        const root_parameter& b = other.parameters[i];
        const auto ka = std::make_tuple(a.kind, a.shader_register, a.space, a.visibility, a.constant_count);
        const auto kb = std::make_tuple(b.kind, b.shader_register, b.space, b.visibility, b.constant_count);
        if (ka != kb) return ka < kb;
        if (a.ranges.size() != b.ranges.size()) return a.ranges.size() < b.ranges.size();
        for (std::size_t r = 0; r < a.ranges.size(); ++r) {
            const auto ra = range_key(a.ranges[r]);
            const auto rb = range_key(b.ranges[r]);
            if (ra != rb) return ra < rb;
        }
    }
    return false;
}

}  // namespace zel::graphics
