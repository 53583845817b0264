#pragma once
// The binding layout a pass declares: an ordered list of root parameters
// (descriptor tables, inline constants, root descriptors) and a flag word.
// Descriptions are values; ordered so that equal layouts share one cached
// root signature.
#include <cstdint>
#include <vector>

namespace zel::graphics {

// The five fields of a native descriptor range, in order.
struct descriptor_range {
    static constexpr std::uint32_t unbounded = 0xFFFFFFFF;
    static constexpr std::uint32_t append = 0xFFFFFFFF;

    std::int32_t range_type = 0;  // 0 shader resources, 1 unordered access, 2 constant buffers, 3 samplers
    std::uint32_t descriptor_count = 0;
    std::uint32_t base_register = 0;
    std::uint32_t register_space = 0;
    std::uint32_t offset = 0;
};

struct root_parameter {
    std::int32_t kind = 0;  // 0 table, 1 constants, 2 constant buffer, 3 shader resource, 4 unordered access
    std::int32_t shader_register = 0;
    std::int32_t space = 0;
    std::int32_t visibility = 0;
    std::int32_t constant_count = 0;
    bool set = false;
    std::vector<descriptor_range> ranges;
};

struct root_signature_description {
    // Marks signatures made for ray tracing; removed before serialization.
    static constexpr std::int32_t raytracing_flag = 0x10000;

    std::vector<root_parameter> parameters;
    std::int32_t flags = 0;

    root_signature_description() = default;
    explicit root_signature_description(std::uint32_t parameter_count) : parameters(parameter_count) {}

    // Setters overwrite one parameter; the index must be below the count
    // given to the constructor (graphics_error otherwise).
    void set_descriptor_table(std::uint32_t index, std::int32_t range_count, const descriptor_range* ranges,
                              std::int32_t visibility);
    void set_constants(std::uint32_t index, std::int32_t value_count, std::int32_t shader_register, std::int32_t space);
    void set_descriptor(std::uint32_t index, std::int32_t shader_register, std::int32_t space, std::int32_t visibility);
    void set_shader_resource(std::uint32_t index, std::int32_t shader_register, std::int32_t space);
    void set_shader_resource_table(std::uint32_t index, std::int32_t base_register, std::int32_t descriptor_count,
                                   std::int32_t offset);
    void set_unordered_access_table(std::uint32_t index, std::int32_t base_register, std::int32_t descriptor_count,
                                    std::int32_t offset);
    root_parameter& parameter(std::uint32_t index);

    // By parameter count, then parameter by parameter; flags and the set
    // markers take no part.
    bool operator<(const root_signature_description& other) const;
};

}  // namespace zel::graphics
