#include "engine/zel/graphics/shader_struct.hpp"

#include <utility>

namespace zel::graphics {

namespace {

constexpr std::size_t reserved_members = 5;

}  // namespace

shader_struct::shader_struct(std::string name) : shader_struct("struct", std::move(name)) {}

shader_struct::shader_struct(std::string keyword, std::string name)
    : keyword(std::move(keyword)), name(std::move(name)) {
    members.reserve(reserved_members);
}

void shader_struct::add_member(const shader_variable& member) { add_unique(members, member); }

void shader_struct::add_members(const std::vector<shader_variable>& variables, bool skip_pixel_inputs) {
    std::vector<shader_variable> kept;
    append_skipping_pixel_inputs(kept, variables, skip_pixel_inputs);
    merge_unique(members, kept);
}

void shader_struct::merge_members(const std::vector<shader_variable>& variables) {
    merge_replacing(members, variables);
}

bool shader_struct::has_member(const std::string& member_name) const { return contains(members, member_name); }

std::string hlsl_struct_text(const shader_struct& s) {
    std::string out;
    out.reserve(20 * s.members.size() + 30);
    out += s.keyword + " " + s.name + "\n{\n";
    for (const shader_variable& m : s.members) out += "    " + m.declaration + ";\n";
    out += "};\n\n";
    return out;
}

std::string glsl_interface_text(const shader_struct& s, const std::string& qualifier, const std::string& prefix,
                                bool full_type, bool with_locations) {
    std::string out;
    out.reserve(30 * s.members.size());
    for (std::size_t i = 0; i < s.members.size(); ++i) {
        const shader_variable& m = s.members[i];
        if (with_locations) out += "layout(location = " + std::to_string(i) + ") ";
        out += qualifier + " " + (full_type ? m.type_name : m.plain_type) + " " + prefix + m.name + ";\n";
    }
    return out;
}

std::string glsl_copy_to_struct(const shader_struct& s, const std::string& instance, const std::string& prefix) {
    std::string out;
    out.reserve(30 * s.members.size());
    for (const shader_variable& m : s.members) out += "    " + instance + "." + m.name + " = " + prefix + m.name + ";\n";
    return out;
}

std::string glsl_copy_from_struct(const shader_struct& s, const std::string& instance, const std::string& prefix) {
    std::string out;
    out.reserve(30 * s.members.size());
    for (const shader_variable& m : s.members) out += "    " + prefix + m.name + " = " + instance + "." + m.name + ";\n";
    return out;
}

}  // namespace zel::graphics
