#pragma once
// Binding layouts on Direct3D 12: the reflections of a blueprint's shaders
// combined, checked against the declared sets, and laid out as one root
// signature of root constants, root descriptors for dynamically bound
// buffers and one or two descriptor tables per set. Renderers never name
// registers; they come from the shaders.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_platform/com_ptr.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_shader_reflection.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/resource_binding.hpp"

namespace vq_gfx::dx12 {
inline namespace mesh {

// What one root signature of this backend holds at most.
inline constexpr std::size_t max_layout_tables = 8;
inline constexpr std::size_t max_layout_root_descriptors = 8;
inline constexpr std::size_t max_layout_root_constants = 8;
inline constexpr std::size_t max_table_ranges = 50;
inline constexpr std::size_t max_root_parameters = 16;

// A block of root constants ("ROOT CONSTANTS <n>", count above 0) or a root
// descriptor (named after its set, count 0).
struct dx_root_record {
    std::string name;
    // The shader's binding point first, then the set's aliases.
    std::vector<binding_point> names;
    std::uint32_t register_type = 0;
    std::uint32_t register_space = 0;
    std::uint32_t register_number = 0;
    std::uint32_t root_parameter_index = 0;
    std::uint32_t constant_count = 0;
};

// One descriptor of a table and the names [first, end) that place it.
struct dx_table_register {
    dx_typed_register reg;
    std::uint32_t first = 0;
    std::uint32_t end = 0;
};

enum dx_table_kind : std::int32_t { dx_table_kind_views = 0, dx_table_kind_samplers = 1 };

struct dx_table_desc {
    // Filled when the root signature is built, with the registers sorted:
    // a register's position is then its descriptor's offset in the table.
    std::vector<D3D12_DESCRIPTOR_RANGE> ranges;
    std::string set_name;
    std::int32_t kind = dx_table_kind_views;
    std::vector<binding_point> names;
    std::vector<dx_table_register> registers;
    std::uint32_t descriptor_count = 0;
    std::uint32_t root_parameter_index = 0;
};

struct dx_binding_layout_desc {
    dx_shader_bindings bindings;
    std::vector<dx_table_desc> tables;
    std::vector<dx_root_record> root_descriptors;
    std::vector<dx_root_record> root_constants;

    // Appends the set's root descriptors, then its view table and its
    // sampler table when they have descriptors. A dynamically bound buffer
    // that is neither a constant nor a structured buffer throws; so does a
    // layout past the limits above.
    void build_binding_structures_for_set(const binding_set_blueprint& set);
};

// The reflections of a backend's shaders, at their handles' values.
using dx_shader_reflection_table = std::vector<dx_shader_reflection>;

// Every shader handle of the blueprint's lists, sorted, without duplicates
// and absent stages.
std::vector<std::uint64_t> layout_shaders(const binding_blueprint& blueprint);

// The shaders' bindings merged in handle order. A name bound to another
// register than before throws "Bindings clash! TODO: better error"; a
// handle without a reflection throws the check report.
dx_shader_bindings build_combined_bindings(const std::vector<std::uint64_t>& shaders,
                                           const dx_shader_reflection_table& reflections);

// Validation and bookkeeping of a blueprint, without a device: the combined
// bindings checked against the declared sets (std::logic_error for a shader
// binding no set declares, one DEBUG line for declared names no shader
// uses), then the root records and tables numbered as root parameters.
// Throws for a root-constant block no shader declares and past the limits.
dx_binding_layout_desc build_dx_binding_layout_desc(const binding_blueprint& blueprint,
                                                    const dx_shader_reflection_table& reflections);

class dx_binding_layout {
public:
    // Sorts the tables' registers, builds their ranges and serializes and
    // creates the root signature (version 1, input-assembler layouts
    // allowed, no static samplers). Throws the report of the failed call.
    dx_binding_layout(ID3D12Device* device, binding_blueprint blueprint, dx_binding_layout_desc desc);

    ID3DBlob* blob() const { return m_root_blob.get(); }
    ID3D12RootSignature* root_signature() const { return m_root_signature.get(); }
    const binding_blueprint& blueprint() const { return m_blueprint; }
    const dx_binding_layout_desc& desc() const { return m_desc; }

private:
    vq_platform::com_ptr<ID3DBlob> m_root_blob;
    vq_platform::com_ptr<ID3D12RootSignature> m_root_signature;
    binding_blueprint m_blueprint;
    dx_binding_layout_desc m_desc;
};

// The whole build: validation, description and root signature. Nothing is
// made when a step fails.
dx_binding_layout create_dx_binding_layout(ID3D12Device* device, binding_blueprint blueprint,
                                           const dx_shader_reflection_table& reflections);

// The buffer information the layout holds for (name, 0); the all-zero
// record for a name without any (its zero kind tells callers there is none).
buffer_binding_info query_buffer_binding_info(const dx_binding_layout& layout, const char* name);

}  // namespace mesh
}  // namespace vq_gfx::dx12
