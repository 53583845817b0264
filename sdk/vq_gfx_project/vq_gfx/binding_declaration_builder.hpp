#pragma once
// Adds bindings to a set and, when given a sink with a text output, writes
// the matching HLSL declaration of each into shader source text, so a pass
// declares its resources once for both the layout and its shaders.
#include <string>
#include <string_view>

#include "sdk/vq_gfx_project/vq_gfx/binding_layout_desc_builder.hpp"
#include "sdk/vq_gfx_project/vq_gfx/register_allocator.hpp"

namespace vq_gfx {

struct binding_declaration_sink {
    // Assigns registers when set; may be null.
    register_allocator* allocator = nullptr;
    // Receives the generated declarations when set; may be null.
    std::string* text = nullptr;
};

class binding_declaration_builder {
public:
    binding_declaration_builder(binding_set_desc_builder* set, binding_declaration_sink* sink, binding_kind kind,
                                const binding_declaration& current)
        : current(current), set(set), sink(sink), kind(kind) {}

    // Adds the binding and writes a declaration macro the shader instantiates
    // with the resource type it wants: "#define VQ_RESOURCE_<name>(res_type) "
    // + "VQ_GFX_VK_BINDING(<binding>, <set space>)", a continuation backslash,
    // then "res_type <name> : register(<letter><register>, space<space>);"
    // and an empty line.
    binding_declaration_builder& add_with_declaration(const vq_std::hashed_name& name,
                                                      texture_view_dimension dimension);
    // Adds the binding with the dimension its HLSL type implies and writes the
    // complete declaration:
    //   VQ_GFX_VK_BINDING(<binding>, <set space>)
    //   <type> <name> : register(<letter><register>, space<space>);
    binding_declaration_builder& add_with_type_declaration(const vq_std::hashed_name& name,
                                                           std::string_view type_name);

    // The declaration the next binding gets. Without a sink its register and
    // Vulkan binding step by one per binding, so seeded numbers run on.
    binding_declaration current;
    binding_set_desc_builder* set;
    binding_declaration_sink* sink;
    binding_kind kind;

private:
    // Assigns the declaration (or steps it without a sink) and appends the
    // binding; true when a declaration text is to be written.
    bool add_binding(const vq_std::hashed_name& name, texture_view_dimension dimension);
    std::string vulkan_binding_text() const;
    std::string register_text() const;
};

}  // namespace vq_gfx
