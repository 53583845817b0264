#include "sdk/vq_gfx_project/vq_gfx/resource_description.hpp"

namespace vq_gfx {
namespace {

struct flag_label {
    std::uint32_t bits;  // the label is written when any of these is set
    const char* label;
};

// In the order the texts list them (not bit order: shading_rate_source comes
// before fillable).
constexpr flag_label texture_labels[] = {
    {texture_usage::copy_source, "copy_source"},
    {texture_usage::copy_destination, "copy_destination"},
    {texture_usage::shader_resource, "shader_resource"},
    {texture_usage::unordered_access_read, "unordered_access_read"},
    {texture_usage::unordered_access_write, "unordered_access_write"},
    {texture_usage::color_target, "color_target"},
    {texture_usage::depth_stencil_target, "depth_stencil_target"},
    {texture_usage::input_attachment, "input_attachment"},
    {texture_usage::color_target_blend, "color_target_blend"},
    {texture_usage::transient_attachment, "transient_attachment"},
    {texture_usage::shading_rate_source, "shading_rate_source"},
    {texture_usage::fillable, "fillable"},
};

// Bit 0x200 has no name.
constexpr flag_label buffer_labels[] = {
    {buffer_usage::copy_source, "copy_source"},
    {buffer_usage::copy_destination, "copy_destination"},
    {buffer_usage::copy_source | buffer_usage::copy_destination, "copy"},
    {buffer_usage::index, "index"},
    {buffer_usage::vertex, "vertex"},
    {buffer_usage::indirect_args, "indirect_args"},
    {buffer_usage::index | buffer_usage::vertex | buffer_usage::indirect_args, "input_assembly"},
    {buffer_usage::constant_buffer, "constant_buffer"},
    {buffer_usage::readonly_texel_buffer, "readonly_texel_buffer"},
    {buffer_usage::rw_texel_buffer_read, "rw_texel_buffer_read"},
    {buffer_usage::rw_texel_buffer_write, "rw_texel_buffer_write"},
    {buffer_usage::rw_storage_buffer, "rw_storage_buffer"},
    {buffer_usage::fillable, "fillable"},
    {buffer_usage::shader_binding_table, "shader_binding_table"},
    {buffer_usage::acceleration_structure_storage, "acceleration_structure_storage"},
    {buffer_usage::acceleration_structure_scratch_data, "acceleration_structure_scratch_data"},
    {buffer_usage::acceleration_structure_build_input_read, "acceleration_structure_build_input_read"},
};

template <std::size_t N>
std::string usage_text(std::uint32_t usage, const flag_label (&labels)[N]) {
    std::string text;
    for (const auto& [bits, label] : labels) {
        if (!(usage & bits)) continue;
        text += label;
        text += " | ";
    }
    return text;
}

}  // namespace

std::string texture_usage_text(std::uint32_t usage) { return usage_text(usage, texture_labels); }

std::string buffer_usage_text(std::uint32_t usage) { return usage_text(usage, buffer_labels); }

std::string describe_texture(const texture_desc& desc) {
    return "Resolution: " + std::to_string(desc.width) + "x" + std::to_string(desc.height) + "x" +
           std::to_string(desc.depth) + "\nFormat: " + resource_format_name(desc.format) +
           "\nMips: " + std::to_string(desc.mip_levels) + "\nLayers: " + std::to_string(desc.array_layers) +
           "\nUsage flags: " + texture_usage_text(desc.usage);
}

std::string describe_buffer(const buffer_desc& desc) {
    return "Size: " + std::to_string(desc.size) + "\nUsage flags: " + buffer_usage_text(desc.usage);
}

}  // namespace vq_gfx
