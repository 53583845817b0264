#include "sdk_mesh/vq_gfx_project/vq_gfx/dx12/dx_binding_layout.hpp"

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

#include "sdk_mesh/vq_gfx_project/vq_gfx/error_report.hpp"
#include "sdk_mesh/vq_gfx_project/vq_gfx/log_callback.hpp"

namespace vq_gfx::dx12 {
inline namespace mesh {
namespace {

// Refuses a layout that would not fit a root signature of this backend,
// naming the limit.
void check_limit(std::size_t count, std::size_t limit, const char* what) {
    if (count > limit)
        VQ_GFX_FAIL(("Binding layout needs " + std::to_string(count) + " " + what + ", more than the limit of " +
                     std::to_string(limit))
                        .c_str());
}

const dx_shader_binding* first_binding_of(const dx_shader_bindings& bindings, const binding_point& point) {
    for (const dx_shader_binding& b : bindings.bindings)
        if (b.point == point) return &b;
    return nullptr;
}

// Whether some binding point is bound to different registers in the
// combined bindings and the shader. Names sharing one register are fine.
bool clashes(const dx_shader_bindings& combined, const dx_shader_bindings& shader) {
    std::set<binding_point> collected;
    for (const dx_shader_binding& c : combined.bindings)
        for (const dx_shader_binding& s : shader.bindings)
            if (s.reg == c.reg) collected.insert(c.point);
    for (const dx_shader_binding& s : shader.bindings)
        if (first_binding_of(combined, s.point) != nullptr) collected.insert(s.point);
    for (const binding_point& point : collected) {
        const dx_typed_register* first = nullptr;
        for (const auto* list : {&combined.bindings, &shader.bindings})
            for (const dx_shader_binding& b : *list) {
                if (!(b.point == point)) continue;
                if (first == nullptr)
                    first = &b.reg;
                else if (!(b.reg == *first))
                    return true;
            }
    }
    return false;
}

std::vector<binding_point> names_of(const binding_point& shader_point, const binding_set_blueprint& set,
                                    std::size_t position) {
    std::vector<binding_point> names{shader_point};
    for (const binding_set_entry& alias : set.entries)
        if (alias.alias_of == static_cast<std::int32_t>(position)) names.push_back(alias.point);
    return names;
}

void add_register(dx_table_desc& table, const dx_typed_register& reg, const std::vector<binding_point>& names) {
    const auto first = static_cast<std::uint32_t>(table.names.size());
    table.names.insert(table.names.end(), names.begin(), names.end());
    table.registers.push_back({reg, first, static_cast<std::uint32_t>(table.names.size())});
    ++table.descriptor_count;
}

D3D12_DESCRIPTOR_RANGE_TYPE range_type(std::int32_t type) {
    switch (type) {
        case register_type_constant_buffer: return D3D12_DESCRIPTOR_RANGE_TYPE_CBV;
        case register_type_shader_resource: return D3D12_DESCRIPTOR_RANGE_TYPE_SRV;
        case register_type_unordered_access: return D3D12_DESCRIPTOR_RANGE_TYPE_UAV;
        case register_type_sampler: return D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER;
        default: break;
    }
    throw std::runtime_error("Not supported!");
}

// Sorts the registers (their names move with them) and cuts them into
// ranges of consecutive numbers of one type and space.
void build_ranges(dx_table_desc& table) {
    std::vector<dx_table_register> sorted = table.registers;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const dx_table_register& a, const dx_table_register& b) { return a.reg < b.reg; });
    std::vector<binding_point> names;
    for (dx_table_register& r : sorted) {
        const auto first = static_cast<std::uint32_t>(names.size());
        names.insert(names.end(), table.names.begin() + r.first, table.names.begin() + r.end);
        r.first = first;
        r.end = static_cast<std::uint32_t>(names.size());
    }
    table.registers = std::move(sorted);
    table.names = std::move(names);
    table.ranges.clear();
    for (std::uint32_t i = 0; i < table.registers.size(); ++i) {
        const dx_typed_register& reg = table.registers[i].reg;
        const bool continues = i > 0 && !table.ranges.empty() && table.registers[i - 1].reg.type == reg.type &&
                               table.registers[i - 1].reg.space == reg.space &&
                               reg.number == table.registers[i - 1].reg.number + 1;
        if (continues) {
            ++table.ranges.back().NumDescriptors;
            continue;
        }
        table.ranges.push_back({range_type(reg.type), 1, reg.number, reg.space, i});
    }
    check_limit(table.ranges.size(), max_table_ranges,
                ("descriptor ranges in a table of set '" + table.set_name + "'").c_str());
}

D3D12_ROOT_PARAMETER root_record_parameter(const dx_root_record& record) {
    D3D12_ROOT_PARAMETER p{};
    p.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
    if (record.constant_count > 0) {
        p.ParameterType = D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS;
        p.Constants = {record.register_number, record.register_space, record.constant_count};
        return p;
    }
    switch (record.register_type) {
        case register_type_constant_buffer: p.ParameterType = D3D12_ROOT_PARAMETER_TYPE_CBV; break;
        case register_type_shader_resource: p.ParameterType = D3D12_ROOT_PARAMETER_TYPE_SRV; break;
        case register_type_unordered_access: p.ParameterType = D3D12_ROOT_PARAMETER_TYPE_UAV; break;
        default: throw std::runtime_error("Not supported!");
    }
    p.Descriptor = {record.register_number, record.register_space};
    return p;
}

}  // namespace

std::vector<std::uint64_t> layout_shaders(const binding_blueprint& blueprint) {
    std::vector<std::uint64_t> shaders;
    for (const auto& s : blueprint.compute_shaders) shaders.push_back(s.value);
    for (const auto& g : blueprint.graphics_shader_groups)
        for (std::uint64_t v : {g.vertex.value, g.hull.value, g.domain.value, g.geometry.value, g.pixel.value})
            shaders.push_back(v);
    for (const auto& g : blueprint.mesh_shader_groups)
        for (std::uint64_t v : {g.amplification.value, g.mesh.value, g.pixel.value}) shaders.push_back(v);
    std::erase(shaders, ~0ull);
    std::sort(shaders.begin(), shaders.end());
    shaders.erase(std::unique(shaders.begin(), shaders.end()), shaders.end());
    return shaders;
}

dx_shader_bindings build_combined_bindings(const std::vector<std::uint64_t>& shaders,
                                           const dx_shader_reflection_table& reflections) {
    dx_shader_bindings combined;
    for (const std::uint64_t handle : shaders) {
        VQ_GFX_CHECK(handle < reflections.size());
        const dx_shader_bindings& shader = reflections[handle].bindings;
        if (clashes(combined, shader)) VQ_GFX_FAIL("Bindings clash! TODO: better error");
        merge_bindings(combined, shader);
    }
    return combined;
}

void dx_binding_layout_desc::build_binding_structures_for_set(const binding_set_blueprint& set) {
    dx_table_desc views;
    views.set_name = set.name;
    views.kind = dx_table_kind_views;
    dx_table_desc samplers;
    samplers.set_name = set.name;
    samplers.kind = dx_table_kind_samplers;
    for (std::size_t position = 0; position < set.entries.size(); ++position) {
        const binding_set_entry& entry = set.entries[position];
        if (entry.alias_of >= 0) continue;
        // No shader uses the entry: the validation has already said so.
        const dx_shader_binding* used = first_binding_of(bindings, entry.point);
        if (used == nullptr) continue;
        const std::vector<binding_point> names = names_of(used->point, set, position);
        switch (entry.kind) {
            case binding_kind::dynamic_buffer: {
                const auto info = bindings.buffer_info.find(entry.point);
                const bool suitable = info != bindings.buffer_info.end() && (info->second.kind == 1 || info->second.kind == 2);
                if (!suitable)
                    VQ_GFX_FAIL(("Buffer " + entry.point.to_string() + " not suitable for dynamic binding!" +
                                 " Only constant and structured buffer are supported to be bound dynamically.")
                                    .c_str());
                check_limit(root_descriptors.size() + 1, max_layout_root_descriptors, "root descriptors");
                root_descriptors.push_back({set.name, names, static_cast<std::uint32_t>(used->reg.type),
                                            used->reg.space, used->reg.number, 0, 0});
                break;
            }
            case binding_kind::sampler: add_register(samplers, used->reg, names); break;
            default: add_register(views, used->reg, names); break;
        }
    }
    for (dx_table_desc* table : {&views, &samplers}) {
        if (table->registers.empty()) continue;
        check_limit(tables.size() + 1, max_layout_tables, "descriptor tables");
        tables.push_back(std::move(*table));
    }
}

dx_binding_layout_desc build_dx_binding_layout_desc(const binding_blueprint& blueprint,
                                                    const dx_shader_reflection_table& reflections) {
    check_limit(blueprint.root_constants.size(), max_layout_root_constants, "root-constant blocks");
    dx_shader_bindings combined = build_combined_bindings(layout_shaders(blueprint), reflections);

    // Every shader binding must be declared; declared names no shader uses
    // are only worth a note.
    std::set<binding_point> declared;
    for (const root_constants_blueprint& block : blueprint.root_constants) declared.insert(binding_point(block.name));
    for (const binding_set_blueprint& set : blueprint.sets)
        for (const binding_set_entry& entry : set.entries) declared.insert(entry.point);
    for (const auto& [reg, run] : combined.register_map)
        for (std::uint32_t i = run.first; i < run.first + run.count; ++i) {
            const binding_point& point = combined.bindings[i].point;
            if (declared.erase(point) == 0)
                throw std::logic_error("Error in binding set validation against shaders: binding '" +
                                       point.to_string() +
                                       "' is defined in the shaders, but was not present in the defined binding "
                                       "sets. Please validate your binding set construction.");
        }
    if (!declared.empty()) {
        std::string remaining;
        for (const binding_point& point : declared) remaining += (remaining.empty() ? "" : ", ") + point.to_string();
        log_callback(vq_std::log_level::debug,
                     "Binding layout creation: shaders do not consume all defined resources! Following resources "
                     "not consumed: " +
                         remaining);
    }

    dx_binding_layout_desc desc;
    desc.bindings = std::move(combined);
    for (std::size_t i = 0; i < blueprint.root_constants.size(); ++i) {
        const root_constants_blueprint& block = blueprint.root_constants[i];
        const dx_shader_binding* used = first_binding_of(desc.bindings, binding_point(block.name));
        // A block without a register in any shader cannot be placed.
        if (used == nullptr)
            VQ_GFX_FAIL(("Root constants '" + block.name.text + "' are declared by no shader of the layout").c_str());
        desc.root_constants.push_back({"ROOT CONSTANTS " + std::to_string(i), {used->point},
                                       static_cast<std::uint32_t>(used->reg.type), used->reg.space, used->reg.number,
                                       0, static_cast<std::uint32_t>(block.count)});
    }
    for (const binding_set_blueprint& set : blueprint.sets) desc.build_binding_structures_for_set(set);

    std::uint32_t index = 0;
    for (dx_root_record& r : desc.root_constants) r.root_parameter_index = index++;
    for (dx_root_record& r : desc.root_descriptors) r.root_parameter_index = index++;
    for (dx_table_desc& t : desc.tables) t.root_parameter_index = index++;
    check_limit(index, max_root_parameters, "root parameters");
    return desc;
}

dx_binding_layout::dx_binding_layout(ID3D12Device* device, binding_blueprint blueprint, dx_binding_layout_desc desc)
    : m_blueprint(std::move(blueprint)), m_desc(std::move(desc)) {
    const std::size_t count = m_desc.root_constants.size() + m_desc.root_descriptors.size() + m_desc.tables.size();
    check_limit(count, max_root_parameters, "root parameters");
    std::vector<D3D12_ROOT_PARAMETER> parameters(count);
    for (const auto* records : {&m_desc.root_constants, &m_desc.root_descriptors})
        for (const dx_root_record& r : *records) parameters.at(r.root_parameter_index) = root_record_parameter(r);
    for (dx_table_desc& table : m_desc.tables) {
        build_ranges(table);
        D3D12_ROOT_PARAMETER& p = parameters.at(table.root_parameter_index);
        p = {};
        p.ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
        p.DescriptorTable = {static_cast<UINT>(table.ranges.size()), table.ranges.data()};
        p.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
    }
    D3D12_ROOT_SIGNATURE_DESC rs{static_cast<UINT>(parameters.size()), parameters.data(), 0, nullptr,
                                 D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT};
    vq_platform::com_ptr<ID3DBlob> root_blob;
    VQ_GFX_CHECK_NATIVE(D3D12SerializeRootSignature( &rs, D3D_ROOT_SIGNATURE_VERSION_1, root_blob.receive(), NULL));
    vq_platform::com_ptr<ID3D12RootSignature> root_signature;
    VQ_GFX_CHECK_NATIVE(device->CreateRootSignature( 0, root_blob->GetBufferPointer(), root_blob->GetBufferSize(), IID_PPV_ARGS(root_signature.receive())));
    m_root_blob = std::move(root_blob);
    m_root_signature = std::move(root_signature);
}

dx_binding_layout create_dx_binding_layout(ID3D12Device* device, binding_blueprint blueprint,
                                           const dx_shader_reflection_table& reflections) {
    dx_binding_layout_desc desc = build_dx_binding_layout_desc(blueprint, reflections);
    return dx_binding_layout(device, std::move(blueprint), std::move(desc));
}

buffer_binding_info query_buffer_binding_info(const dx_binding_layout& layout, const char* name) {
    const auto& info = layout.desc().bindings.buffer_info;
    const auto found = info.find(binding_point(vq_std::hashed_name(name), 0));
    return found == info.end() ? buffer_binding_info{} : found->second;
}

}  // namespace mesh
}  // namespace vq_gfx::dx12
