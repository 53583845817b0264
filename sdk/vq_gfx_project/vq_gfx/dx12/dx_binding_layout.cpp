#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_binding_layout.hpp"

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <tuple>

#include "sdk/vq_gfx_project/vq_gfx/write_log.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {

namespace {

binding_point point_of(const dx_shader_binding& binding) {
    return binding_point(binding.name, static_cast<std::int32_t>(binding.element_index));
}

// Register order, then name and element, so that one binding met twice (two
// shaders using it) sits next to itself and merges into one entry, also
// where several names share its register.
auto full_key(const dx_shader_binding& b) {
    return std::tuple(register_order_key(b), b.name.hash, b.element_index);
}

void sort_bindings(dx_shader_bindings& bindings) {
    auto& list = bindings.bindings;
    std::stable_sort(list.begin(), list.end(),
                     [](const dx_shader_binding& a, const dx_shader_binding& b) { return full_key(a) < full_key(b); });
    // Each register maps to the first entry on it and that entry's element.
    bindings.slots.clear();
    for (std::uint32_t i = 0; i < list.size(); ++i) bindings.slots.emplace(register_order_key(list[i]), std::array{i, list[i].element_index});
}

const dx_shader_binding* find_point(const dx_shader_bindings& bindings, const binding_point& point) {
    for (const auto& b : bindings.bindings)
        if (b.name.hash == point.name.hash && static_cast<std::int32_t>(b.element_index) == point.array_index)
            return &b;
    return nullptr;
}

dx_typed_register register_of(const dx_shader_binding& b) { return {b.kind, b.space, b.register_index}; }

bool same_register(const dx_shader_binding& a, const dx_shader_binding& b) {
    return register_order_key(a) == register_order_key(b);
}

void check_limit(std::size_t count, std::size_t limit, const char* what) {
    if (count > limit)
        VQ_GFX_THROW_ERROR("", std::string("Binding layout needs " + std::to_string(count) + " " + what + "; at most " +
                                   std::to_string(limit) + " are supported").c_str());
}

std::uint32_t class_rank_of(std::int32_t kind) {
    switch (register_class(static_cast<reflected_binding_kind>(kind))) {
    case 'b': return 0;
    case 's': return 1;
    case 't': return 2;
    default: return 3;
    }
}

}  // namespace

dx_register_key register_order_key(const dx_shader_binding& binding) {
    return {class_rank_of(binding.kind), static_cast<std::uint32_t>(binding.space),
            static_cast<std::uint32_t>(binding.register_index)};
}

std::int32_t register_kind(shader_resource_type type) {
    using kind = reflected_binding_kind;
    switch (type) {
    case shader_resource_type::sampler: return static_cast<std::int32_t>(kind::sampler);
    case shader_resource_type::texture:
    case shader_resource_type::typed_buffer:
    case shader_resource_type::structured_buffer: return static_cast<std::int32_t>(kind::read_only);
    case shader_resource_type::rw_texture:
    case shader_resource_type::rw_typed_buffer:
    case shader_resource_type::rw_structured_buffer: return static_cast<std::int32_t>(kind::read_write);
    case shader_resource_type::byte_address_buffer: return static_cast<std::int32_t>(kind::read_only_raw);
    case shader_resource_type::rw_byte_address_buffer: return static_cast<std::int32_t>(kind::read_write_raw);
    case shader_resource_type::acceleration_structure: return static_cast<std::int32_t>(kind::acceleration_structure);
    default: return static_cast<std::int32_t>(kind::constant_buffer);
    }
}

void add_binding(dx_shader_bindings& bindings, const binding_point& point, std::int32_t space,
                 std::int32_t shader_register, std::int32_t kind, std::uint32_t dimension) {
    bindings.bindings.push_back(
        {point.name, static_cast<std::uint32_t>(point.array_index), kind, space, shader_register, 0});
    if (dimension != 0)
        bindings.texture_dimensions[{point.name, static_cast<std::uint32_t>(point.array_index)}] = dimension;
    sort_bindings(bindings);
}

bool bindings_clash(const dx_shader_bindings& a, const dx_shader_bindings& b) {
    // The bindings whose points both sides may hold: a's on a register b
    // also uses, and b's first binding of each point of a.
    std::vector<const dx_shader_binding*> collected;
    std::set<dx_register_key> b_registers;
    for (const auto& x : b.bindings) b_registers.insert(register_order_key(x));
    for (const auto& x : a.bindings)
        if (b_registers.count(register_order_key(x))) collected.push_back(&x);
    for (const auto& x : a.bindings)
        if (const auto* found = find_point(b, point_of(x))) collected.push_back(found);
    // One point on two registers, on either side, is a clash.
    for (const auto* c : collected)
        for (const auto* side : {&a, &b})
            for (const auto& x : side->bindings)
                if (point_of(x) == point_of(*c) && !same_register(x, *c)) return true;
    return false;
}

void merge_bindings(dx_shader_bindings& a, const dx_shader_bindings& b) {
    a.bindings.insert(a.bindings.end(), b.bindings.begin(), b.bindings.end());
    sort_bindings(a);
    auto& list = a.bindings;
    list.erase(std::unique(list.begin(), list.end(),
                           [](const dx_shader_binding& x, const dx_shader_binding& y) { return full_key(x) == full_key(y); }),
               list.end());
    sort_bindings(a);
    // map::insert keeps a's own records.
    a.buffers.insert(b.buffers.begin(), b.buffers.end());
    a.texture_dimensions.insert(b.texture_dimensions.begin(), b.texture_dimensions.end());
}

std::vector<std::uint64_t> collect_layout_shaders(const binding_layout_desc& desc) {
    std::vector<std::uint64_t> shaders;
    const auto take = [&](std::uint64_t handle) {
        if (handle != absent_shader) shaders.push_back(handle);
    };
    for (const auto handle : desc.shaders) take(handle);
    for (const auto& group : desc.graphics_shader_groups)
        for (const auto handle : group) take(handle);
    for (const auto& triple : desc.shader_triples)
        for (const auto handle : triple) take(handle);
    std::sort(shaders.begin(), shaders.end());
    shaders.erase(std::unique(shaders.begin(), shaders.end()), shaders.end());
    return shaders;
}

dx_shader_bindings build_combined_bindings(const std::vector<std::uint64_t>& shaders,
                                           const dx_shader_reflections& reflections) {
    dx_shader_bindings combined;
    for (const auto shader : shaders) {
        if (shader >= reflections.size())
            VQ_GFX_THROW_ERROR("shader < reflections.size()", std::string("Unknown shader handle " + std::to_string(shader)).c_str());
        const auto& bindings = reflections[shader].bindings;
        if (bindings_clash(combined, bindings)) VQ_GFX_THROW_ERROR("", "Bindings clash! TODO: better error");
        merge_bindings(combined, bindings);
    }
    return combined;
}

namespace {

// Every shader binding must be defined by the layout; defined bindings no
// shader uses are only reported.
void validate_against_shaders(const dx_shader_bindings& combined, const binding_layout_desc& desc) {
    std::multiset<binding_point> defined;
    for (const auto& constants : desc.root_constants) defined.insert(binding_point(constants.name, 0));
    for (const auto& set : desc.sets)
        for (const auto& binding : set.bindings) defined.insert(binding.point);
    for (const auto& named : desc.named_registers) defined.insert(binding_point(named.name, 0));

    for (const auto& binding : combined.bindings) {
        const binding_point point = point_of(binding);
        if (defined.count(point) == 0)
            throw std::logic_error("Error in binding set validation against shaders: binding '" + point.to_string() +
                                   "' is defined in the shaders, but was not present in the defined binding sets. "
                                   "Please validate your binding set construction.");
        defined.erase(point);
    }
    if (defined.empty()) return;
    std::string unused;
    for (const auto& point : defined) unused += (unused.empty() ? "" : ", ") + point.to_string();
    write_log(0, "Binding layout creation: shaders do not consume all defined resources! Following resources not "
                 "consumed: " +
                     unused);
}

}  // namespace

dx_binding_layout_desc build_dx_binding_layout_desc(const std::vector<std::uint64_t>& shaders,
                                                    const binding_layout_desc& desc,
                                                    const dx_shader_reflections& reflections) {
    dx_binding_layout_desc layout;
    layout.bindings = build_combined_bindings(shaders, reflections);

    dx_shader_bindings manual;
    const auto cbv = static_cast<std::int32_t>(reflected_binding_kind::constant_buffer);
    for (const auto& constants : desc.root_constants)
        if (constants.space != -1)
            add_binding(manual, binding_point(constants.name, 0), constants.space, constants.shader_register, cbv, 0);
    for (const auto& named : desc.named_registers)
        if (named.space != -1)
            add_binding(manual, binding_point(named.name, 0), named.space, named.shader_register, cbv, 0);
    for (const auto& set : desc.sets) {
        if (set.space == -1) continue;
        for (const auto& binding : set.bindings) {
            const auto& declared = binding.declaration;
            if (declared.type == shader_resource_type::none) continue;
            add_binding(manual, binding.point, declared.space != -1 ? declared.space : set.space,
                        declared.shader_register, register_kind(declared.type),
                        static_cast<std::uint32_t>(binding.dimension));
        }
    }
    if (bindings_clash(layout.bindings, manual))
        VQ_GFX_THROW_ERROR("", "Manually defined bindings clash with bindings defined in shaders");
    merge_bindings(layout.bindings, manual);

    validate_against_shaders(layout.bindings, desc);

    check_limit(desc.root_constants.size(), dx_binding_layout_desc::max_root_constants, "root constants");
    for (std::size_t i = 0; i < desc.root_constants.size(); ++i) {
        const auto& constants = desc.root_constants[i];
        // Root constants the layout cannot place would leave a parameter
        // without a register: refuse them.
        const auto* binding = find_point(layout.bindings, binding_point(constants.name, 0));
        if (!binding)
            VQ_GFX_THROW_ERROR("", std::string("Root constants '" + constants.name.text +
                                       "' name no binding of the shaders or the layout").c_str());
        layout.root_constants.push_back(
            {"ROOT CONSTANTS " + std::to_string(i), {point_of(*binding)}, register_of(*binding), 0,
             constants.value_count});
    }
    for (const auto& set : desc.sets) layout.build_binding_structures_for_set(set);

    const std::size_t parameters =
        layout.root_constants.size() + layout.root_descriptors.size() + layout.tables.size();
    check_limit(parameters, dx_binding_layout_desc::max_root_parameters, "root parameters");
    std::uint32_t index = 0;
    for (auto& constants : layout.root_constants) constants.root_index = index++;
    for (auto& descriptor : layout.root_descriptors) descriptor.root_index = index++;
    for (auto& table : layout.tables) table.root_index = index++;
    return layout;
}

void dx_binding_layout_desc::build_binding_structures_for_set(const binding_set_desc& set) {
    std::vector<dx_descriptor_table_desc> set_tables;
    dx_descriptor_table_desc open_table;
    bool table_open = false;
    dx_descriptor_table_desc sampler_table{set.name, 1, {}, {}, 0, 0};

    const auto add_slot = [](dx_descriptor_table_desc& table, const dx_shader_binding& shader_binding,
                             const std::vector<binding_point>& names) {
        const std::uint64_t first = table.points.size();
        table.slots.push_back({register_of(shader_binding), first, first + names.size(),
                               static_cast<std::int32_t>(shader_binding.element_index) == -1});
        table.points.insert(table.points.end(), names.begin(), names.end());
        ++table.slot_count;
    };

    for (std::size_t j = 0; j < set.bindings.size(); ++j) {
        const auto& binding = set.bindings[j];
        if (binding.alias_of >= 0) continue;
        const auto* shader_binding = find_point(bindings, binding.point);
        if (!shader_binding) continue;  // no shader uses it

        // The shader's point, then every alias of this binding.
        std::vector<binding_point> names{point_of(*shader_binding)};
        std::size_t first_with_point = j;
        for (std::size_t k = 0; k < set.bindings.size(); ++k)
            if (set.bindings[k].point == binding.point) {
                first_with_point = k;
                break;
            }
        for (const auto& other : set.bindings)
            if (other.alias_of == static_cast<std::int32_t>(first_with_point)) names.push_back(other.point);

        const auto kind = static_cast<std::int32_t>(binding.kind);
        if (binding.kind == binding_kind::dynamic_buffer) {
            auto type = binding.declaration.type;
            if (type == shader_resource_type::none) {
                const auto info = bindings.buffers.find({shader_binding->name, shader_binding->element_index});
                if (info != bindings.buffers.end()) type = static_cast<shader_resource_type>(info->second.buffer_kind);
            }
            if (type != shader_resource_type::structured_buffer && type != shader_resource_type::constant_buffer)
                VQ_GFX_THROW_ERROR("", std::string("Buffer " + binding.point.to_string() + " not suitable for dynamic binding!" +
                                           " Only constant and structured buffer are supported to be bound "
                                           "dynamically.").c_str());
            root_descriptors.push_back({set.name, names, register_of(*shader_binding), 0, 0});
        } else if (kind == 0 || kind == 2 || kind == 3 || kind == 5 || kind == 7) {
            if (!table_open) {
                open_table = {set.name, 0, {}, {}, 0, 0};
                table_open = true;
            }
            add_slot(open_table, *shader_binding, names);
            // Nothing can follow an unbounded array in its table.
            if (open_table.slots.back().unbounded) {
                set_tables.push_back(std::move(open_table));
                table_open = false;
            }
        } else {
            add_slot(sampler_table, *shader_binding, names);
        }
    }
    if (table_open) set_tables.push_back(std::move(open_table));
    if (sampler_table.slot_count != 0) set_tables.push_back(std::move(sampler_table));
    tables.insert(tables.end(), std::make_move_iterator(set_tables.begin()), std::make_move_iterator(set_tables.end()));
    check_limit(tables.size(), max_tables, "descriptor tables");
    check_limit(root_descriptors.size(), max_root_descriptors, "root descriptors");
}

namespace {

D3D12_ROOT_PARAMETER_TYPE root_descriptor_type(std::int32_t kind) {
    switch (kind) {
    case 0: return D3D12_ROOT_PARAMETER_TYPE_CBV;
    case 1:
    case 3: return D3D12_ROOT_PARAMETER_TYPE_SRV;
    case 2:
    case 4: return D3D12_ROOT_PARAMETER_TYPE_UAV;
    default: break;
    }
    VQ_GFX_FAIL("Not supported!");
}

D3D12_DESCRIPTOR_RANGE_TYPE range_type(std::int32_t kind) {
    switch (kind) {
    case 0: return D3D12_DESCRIPTOR_RANGE_TYPE_CBV;
    case 2:
    case 4:
    case 6: return D3D12_DESCRIPTOR_RANGE_TYPE_UAV;
    case 5: return D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER;
    case 1:
    case 3:
    case 7: return D3D12_DESCRIPTOR_RANGE_TYPE_SRV;
    default: break;
    }
    VQ_GFX_FAIL("Not supported!");
}

// Bounded slots first, then register order: the order of the descriptors in
// the table.
void sort_slots(dx_descriptor_table_desc& table) {
    std::stable_sort(table.slots.begin(), table.slots.end(), [](const dx_table_slot& a, const dx_table_slot& b) {
        const auto key = [](const dx_table_slot& s) {
            return std::tuple(s.unbounded, class_rank_of(s.reg.kind), s.reg.space, s.reg.shader_register);
        };
        return key(a) < key(b);
    });
}

std::vector<D3D12_DESCRIPTOR_RANGE1> table_ranges(const dx_descriptor_table_desc& table) {
    std::vector<D3D12_DESCRIPTOR_RANGE1> ranges;
    for (std::size_t n = 0; n < table.slots.size(); ++n) {
        const auto& slot = table.slots[n];
        const bool extends = !ranges.empty() && !slot.unbounded && n > 0 &&
                             register_class(static_cast<reflected_binding_kind>(table.slots[n - 1].reg.kind)) ==
                                 register_class(static_cast<reflected_binding_kind>(slot.reg.kind)) &&
                             table.slots[n - 1].reg.space == slot.reg.space &&
                             slot.reg.shader_register == table.slots[n - 1].reg.shader_register + 1;
        if (!extends) {
            auto flags = slot.unbounded ? D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE
                                        : D3D12_DESCRIPTOR_RANGE_FLAG_NONE;
            if (slot.reg.kind == 1 || slot.reg.kind == 3) flags = flags | D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE;
            ranges.push_back({range_type(slot.reg.kind), 0, static_cast<UINT>(slot.reg.shader_register),
                              static_cast<UINT>(slot.reg.space), flags, static_cast<UINT>(n)});
        }
        auto& last = ranges.back();
        last.NumDescriptors = slot.unbounded ? D3D12_DESCRIPTOR_RANGE_UNBOUNDED : last.NumDescriptors + 1;
    }
    check_limit(ranges.size(), dx_binding_layout_desc::max_ranges_per_table, "descriptor ranges in one table");
    return ranges;
}

}  // namespace

dx_binding_layout::dx_binding_layout(ID3D12Device* device, const binding_layout_desc& desc,
                                     dx_binding_layout_desc layout)
    : m_desc(desc), m_layout(std::move(layout)) {
    const std::size_t count =
        m_layout.root_constants.size() + m_layout.root_descriptors.size() + m_layout.tables.size();
    std::vector<D3D12_ROOT_PARAMETER1> parameters(count);
    std::vector<std::vector<D3D12_DESCRIPTOR_RANGE1>> ranges;
    ranges.reserve(m_layout.tables.size());

    const auto place = [&](std::uint32_t index) -> D3D12_ROOT_PARAMETER1& {
        if (index >= count) VQ_GFX_THROW_ERROR("root_index < parameter count", "Root parameter out of range");
        return parameters[index];
    };
    for (const auto* group : {&m_layout.root_constants, &m_layout.root_descriptors})
        for (const auto& argument : *group) {
            auto& p = place(argument.root_index);
            p.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
            if (argument.value_count != 0) {
                p.ParameterType = D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS;
                p.Constants = {static_cast<UINT>(argument.reg.shader_register), static_cast<UINT>(argument.reg.space),
                               argument.value_count};
            } else {
                p.ParameterType = root_descriptor_type(argument.reg.kind);
                p.Descriptor = {static_cast<UINT>(argument.reg.shader_register), static_cast<UINT>(argument.reg.space),
                                D3D12_ROOT_DESCRIPTOR_FLAG_NONE};
            }
        }
    for (auto& table : m_layout.tables) {
        sort_slots(table);
        ranges.push_back(table_ranges(table));
        auto& p = place(table.root_index);
        p.ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
        p.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
        p.DescriptorTable = {static_cast<UINT>(ranges.back().size()), ranges.back().data()};
    }

    D3D12_VERSIONED_ROOT_SIGNATURE_DESC versioned{};
    versioned.Version = D3D_ROOT_SIGNATURE_VERSION_1_1;
    versioned.Desc_1_1 = {static_cast<UINT>(parameters.size()), parameters.empty() ? nullptr : parameters.data(), 0,
                          nullptr, D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT};
    vq_platform::com_ptr<ID3DBlob> root_blob;
    vq_platform::com_ptr<ID3DBlob> error_blob;
    if (D3D12SerializeVersionedRootSignature(&versioned, root_blob.receive(), error_blob.receive()) < 0) {
        const std::string text =
            error_blob ? std::string(static_cast<const char*>(error_blob->GetBufferPointer()),
                                     strnlen(static_cast<const char*>(error_blob->GetBufferPointer()),
                                             error_blob->GetBufferSize()))
                       : std::string("Root signature serialization failed");
        VQ_GFX_THROW_ERROR("D3D12SerializeVersionedRootSignature(&desc, root_blob.receive(), error_blob.receive())", std::string(text).c_str());
    }
    vq_platform::com_ptr<ID3D12RootSignature> root_signature;
    VQ_GFX_CHECK_HRESULT(device->CreateRootSignature( 0, root_blob->GetBufferPointer(), root_blob->GetBufferSize(), IID_PPV_ARGS(root_signature.receive())));
    m_root_blob = std::move(root_blob);
    m_root_signature = std::move(root_signature);
}

void dx_binding_layout::mark_local_bindings(const std::vector<vq_std::hashed_name>& local_buffers,
                                            const vq_std::hashed_name& root_constants_name, bool has_root_constants) {
    constexpr std::uint32_t root_constants_type = static_cast<std::uint32_t>(shader_resource_type::root_constants);
    for (const vq_std::hashed_name& name : local_buffers) {
        const auto found = m_layout.bindings.buffers.find({name, 0});
        if (found != m_layout.bindings.buffers.end()) found->second.buffer_kind = root_constants_type;
    }
    if (!has_root_constants) return;
    const auto found = m_layout.bindings.buffers.find({root_constants_name, 0});
    if (found == m_layout.bindings.buffers.end()) return;
    found->second.buffer_kind = root_constants_type;
    found->second.alignment = 1;
    found->second.aligned_element_size = found->second.element_size;
}

}  // namespace vq_gfx::dx12
