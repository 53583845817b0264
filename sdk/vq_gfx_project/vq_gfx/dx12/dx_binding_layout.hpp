#pragma once
// Binding layouts on Direct3D 12: the shaders' reflected bindings merged and
// checked against the described binding sets, then laid out as root
// constants, root descriptors and descriptor tables of one root signature.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "sdk/vq_gfx_project/vq_gfx/binding_layout_desc.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_shader_reflection.hpp"
#include "sdk/vq_platform/com_ptr.hpp"

namespace vq_gfx::dx12 {

// A register with its binding kind (reflected_binding_kind numbering).
struct dx_typed_register {
    std::int32_t kind = 0;
    std::int32_t space = 0;
    std::int32_t shader_register = 0;
    friend bool operator==(const dx_typed_register&, const dx_typed_register&) = default;
};

// One descriptor of a table: its register and the binding points (the
// shader's, then the set's aliases) points[first, end) that name it.
struct dx_table_slot {
    dx_typed_register reg;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    // The binding is an array without a bound.
    bool unbounded = false;
};

struct dx_descriptor_table_desc {
    // The binding set's name.
    std::string name;
    // 0: CBV/SRV/UAV table, 1: sampler table.
    std::int32_t heap_type = 0;
    std::vector<binding_point> points;
    std::vector<dx_table_slot> slots;
    std::uint32_t slot_count = 0;
    std::uint32_t root_index = 0;
};

// A root descriptor (value_count 0, named after its set) or a block of root
// constants ("ROOT CONSTANTS <n>").
struct dx_root_argument_desc {
    std::string name;
    std::vector<binding_point> points;
    dx_typed_register reg;
    std::uint32_t root_index = 0;
    std::uint32_t value_count = 0;
};

struct dx_binding_layout_desc {
    // What one root signature can hold; larger layouts are refused.
    static constexpr std::size_t max_tables = 32;
    static constexpr std::size_t max_root_descriptors = 12;
    static constexpr std::size_t max_root_constants = 12;
    static constexpr std::size_t max_ranges_per_table = 50;
    static constexpr std::size_t max_root_parameters = 32;

    dx_shader_bindings bindings;
    std::vector<dx_descriptor_table_desc> tables;
    std::vector<dx_root_argument_desc> root_descriptors;
    std::vector<dx_root_argument_desc> root_constants;

    // Appends the set's root descriptors and tables (its sampler table after
    // its other tables). Throws for a dynamic buffer that is neither a
    // constant nor a structured buffer, and for a layout past the limits.
    void build_binding_structures_for_set(const binding_set_desc& set);
};

// The reflections of a backend's shaders, indexed by shader handle.
using dx_shader_reflections = std::vector<dx_shader_reflection>;

// Register order (class b, s, t, u, then space, then register), the order
// bindings are kept in.
dx_register_key register_order_key(const dx_shader_binding& binding);

// Appends one binding and keeps the list in register order; a non-zero
// dimension is recorded for the binding point.
void add_binding(dx_shader_bindings& bindings, const binding_point& point, std::int32_t space,
                 std::int32_t shader_register, std::int32_t kind, std::uint32_t dimension);
// True when some binding point is on different registers in a and b.
bool bindings_clash(const dx_shader_bindings& a, const dx_shader_bindings& b);
// Merges b into a; a's own buffer and dimension records win.
void merge_bindings(dx_shader_bindings& a, const dx_shader_bindings& b);

// Every shader handle of the description, sorted, without duplicates or
// absent stages.
std::vector<std::uint64_t> collect_layout_shaders(const binding_layout_desc& desc);
// The merged bindings of the shaders; throws "Bindings clash! TODO: better
// error" when two shaders put one name on different registers, and the
// check report for a handle without a reflection.
dx_shader_bindings build_combined_bindings(const std::vector<std::uint64_t>& shaders,
                                           const dx_shader_reflections& reflections);
// The layout of the description. Throws std::logic_error for a shader
// binding no set defines, std::runtime_error for clashes, misplaced
// dynamic buffers, root constants that name no binding and layouts past
// the limits. Logs the defined bindings no shader uses.
dx_binding_layout_desc build_dx_binding_layout_desc(const std::vector<std::uint64_t>& shaders,
                                                    const binding_layout_desc& desc,
                                                    const dx_shader_reflections& reflections);

// The register kind a declared resource type is bound with.
std::int32_t register_kind(shader_resource_type type);

class dx_binding_layout {
public:
    // Serialises the root signature (version 1.1) and creates it. Throws
    // with the serialiser's text or the failed-call report.
    dx_binding_layout(ID3D12Device* device, const binding_layout_desc& desc, dx_binding_layout_desc layout);

    ID3DBlob* blob() const { return m_root_blob.get(); }
    ID3D12RootSignature* root_signature() const { return m_root_signature.get(); }
    const binding_layout_desc& desc() const { return m_desc; }
    const dx_binding_layout_desc& layout() const { return m_layout; }
    // Marks each local buffer of a ray-tracing local layout, and its root
    // constants block, as root constants (resource type 12) in the layout's
    // bindings; the block's alignment becomes 1 and its aligned size its
    // size. Names the layout does not bind are left alone.
    void mark_local_bindings(const std::vector<vq_std::hashed_name>& local_buffers,
                             const vq_std::hashed_name& root_constants_name, bool has_root_constants);

private:
    vq_platform::com_ptr<ID3DBlob> m_root_blob;
    vq_platform::com_ptr<ID3D12RootSignature> m_root_signature;
    binding_layout_desc m_desc;
    dx_binding_layout_desc m_layout;
};

}  // namespace vq_gfx::dx12
