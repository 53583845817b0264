#pragma once
// Structure declarations of shader stage interfaces and their text forms: the
// HLSL structure, and the GLSL interface block members with the copies into
// and out of a structure instance.
#include <string>
#include <vector>

#include "engine/zel/graphics/shader_variable.hpp"

namespace zel::graphics {

class shader_struct {
public:
    explicit shader_struct(std::string name);
    shader_struct(std::string keyword, std::string name);

    // Member names stay unique: a name already present is not added again.
    void add_member(const shader_variable& member);
    // Adds each variable not present yet; with `skip_pixel_inputs` set the
    // pixel-shader-only inputs are left out.
    void add_members(const std::vector<shader_variable>& variables, bool skip_pixel_inputs = false);
    // Adds each variable, replacing the member of the same name.
    void merge_members(const std::vector<shader_variable>& variables);
    bool has_member(const std::string& name) const;

    std::string keyword;  // normally "struct"
    std::string name;
    std::vector<shader_variable> members;
};

// keyword name\n{\n    declaration;\n ... };\n\n
std::string hlsl_struct_text(const shader_struct& s);
// Per member: ["layout(location = i) "] qualifier type prefix+name;\n
std::string glsl_interface_text(const shader_struct& s, const std::string& qualifier, const std::string& prefix,
                                bool full_type, bool with_locations);
// Per member: "    instance.name = prefix+name;\n"
std::string glsl_copy_to_struct(const shader_struct& s, const std::string& instance, const std::string& prefix);
// Per member: "    prefix+name = instance.name;\n"
std::string glsl_copy_from_struct(const shader_struct& s, const std::string& instance, const std::string& prefix);

}  // namespace zel::graphics
