// Ray-tracing pipelines and collections of the Direct3D 12 backend.
#include <algorithm>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <set>
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx12_backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_table_entry.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {
namespace {

std::wstring wide(const std::string& text) {
    std::wstring result;
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (length > 0) {
        result.resize(static_cast<std::size_t>(length));
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), length);
        result.resize(static_cast<std::size_t>(length - 1));
    }
    return result;
}

}  // namespace

vq_platform::com_ptr<ID3D12StateObject> dx12_backend::create_ray_tracing_state_object(
    const ray_tracing_pipeline_state_desc& desc, bool flatten) const {
    if (flatten && !desc.collections.empty()) {
        ray_tracing_pipeline_state_desc flat;
        flat.global_layout = desc.global_layout;
        flat.has_pipeline_config = desc.has_pipeline_config;
        flat.pipeline_flags = desc.pipeline_flags;
        flat.max_recursion_depth = desc.max_recursion_depth;
        flat.max_payload_bytes = desc.max_payload_bytes;
        flat.max_attribute_bytes = desc.max_attribute_bytes;
        for (const ray_tracing_collection_use& use : desc.collections) {
            const dx_ray_tracing_pipeline& collection = ray_tracing_pipeline(use.collection);
            flat.shaders.insert(flat.shaders.end(), collection.saved_shaders.begin(), collection.saved_shaders.end());
            flat.hit_groups.insert(flat.hit_groups.end(), collection.saved_hit_groups.begin(),
                                   collection.saved_hit_groups.end());
        }
        return create_ray_tracing_state_object(flat, false);
    }

    // Names, export lists and descriptions live until the call; the
    // subobject array never moves, as associations point into it.
    std::deque<std::wstring> names;
    auto name_of = [&](const std::string& text) { return names.emplace_back(wide(text)).c_str(); };
    std::deque<std::vector<D3D12_EXPORT_DESC>> export_lists;
    std::deque<std::vector<LPCWSTR>> association_lists;
    std::deque<D3D12_DXIL_LIBRARY_DESC> libraries;
    std::deque<D3D12_HIT_GROUP_DESC> hit_groups;
    std::deque<D3D12_LOCAL_ROOT_SIGNATURE> local_signatures;
    std::deque<D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION> associations;
    std::deque<D3D12_EXISTING_COLLECTION_DESC> collections;

    std::set<std::uint64_t> shader_handles;
    std::set<std::uint64_t> local_layouts;
    for (const ray_tracing_shader_export& s : desc.shaders) {
        shader_handles.insert(s.shader.value);
        if (!s.local_layout.is_none()) local_layouts.insert(s.local_layout.value);
    }
    const std::size_t subobject_count = shader_handles.size() + desc.hit_groups.size() + 4 +
                                        2 * local_layouts.size() + desc.collections.size();
    std::vector<D3D12_STATE_SUBOBJECT> subobjects;
    subobjects.reserve(subobject_count);

    // One library per distinct shader, exporting every name given for it.
    for (const std::uint64_t handle : shader_handles) {
        auto& exports = export_lists.emplace_back();
        for (const ray_tracing_shader_export& s : desc.shaders)
            if (s.shader.value == handle) exports.push_back({name_of(s.export_name), nullptr, D3D12_EXPORT_FLAG_NONE});
        const shader_bytecode& code = bytecode(shader_handle(handle));
        libraries.push_back({{code.size() ? code.pointer() : nullptr, code.size()},
                             static_cast<UINT>(exports.size()), exports.data()});
        subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_DXIL_LIBRARY, &libraries.back()});
    }
    for (const ray_tracing_hit_group& group : desc.hit_groups) {
        hit_groups.push_back({name_of(group.name), D3D12_HIT_GROUP_TYPE_TRIANGLES,
                              group.any_hit_import.empty() ? nullptr : name_of(group.any_hit_import),
                              group.closest_hit_import.empty() ? nullptr : name_of(group.closest_hit_import),
                              nullptr});
        subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_HIT_GROUP, &hit_groups.back()});
    }
    std::uint32_t object_flags = 0;
    if (desc.local_dependencies_on_external_definitions)
        object_flags |= D3D12_STATE_OBJECT_FLAG_ALLOW_LOCAL_DEPENDENCIES_ON_EXTERNAL_DEFINITIONS;
    if (desc.external_dependencies_on_local_definitions)
        object_flags |= D3D12_STATE_OBJECT_FLAG_ALLOW_EXTERNAL_DEPENDENCIES_ON_LOCAL_DEFINITIONS;
    const D3D12_STATE_OBJECT_CONFIG object_config{static_cast<D3D12_STATE_OBJECT_FLAGS>(object_flags)};
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_STATE_OBJECT_CONFIG, &object_config});
    std::uint32_t pipeline_flags = 0;
    if (desc.pipeline_flags & ray_tracing_pipeline_flags::skip_triangles)
        pipeline_flags |= D3D12_RAYTRACING_PIPELINE_FLAG_SKIP_TRIANGLES;
    if (desc.pipeline_flags & ray_tracing_pipeline_flags::skip_procedural_primitives)
        pipeline_flags |= D3D12_RAYTRACING_PIPELINE_FLAG_SKIP_PROCEDURAL_PRIMITIVES;
    const D3D12_RAYTRACING_PIPELINE_CONFIG1 pipeline_config{desc.max_recursion_depth,
                                                            static_cast<D3D12_RAYTRACING_PIPELINE_FLAGS>(pipeline_flags)};
    if (desc.has_pipeline_config)
        subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG1, &pipeline_config});
    const D3D12_RAYTRACING_SHADER_CONFIG shader_config{desc.max_payload_bytes, desc.max_attribute_bytes};
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG, &shader_config});
    D3D12_GLOBAL_ROOT_SIGNATURE global{};
    if (!desc.global_layout.is_none()) {
        global.pGlobalRootSignature = binding_layout(desc.global_layout).root_signature();
        subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_GLOBAL_ROOT_SIGNATURE, &global});
    }
    // Each local root signature, then its association with the exports of
    // the shaders that use it.
    for (const std::uint64_t handle : local_layouts) {
        local_signatures.push_back({local_root_signature(local_binding_layout_handle(handle))});
        subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE, &local_signatures.back()});
        auto& exported = association_lists.emplace_back();
        for (const ray_tracing_shader_export& s : desc.shaders)
            if (s.local_layout.value == handle) exported.push_back(name_of(s.export_name));
        associations.push_back({&subobjects.back(), static_cast<UINT>(exported.size()), exported.data()});
        subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION, &associations.back()});
    }
    for (const ray_tracing_collection_use& use : desc.collections) {
        auto& exports = export_lists.emplace_back();
        for (std::uint32_t i = 0; i < use.export_count; ++i)
            exports.push_back({name_of(use.export_names[i]), nullptr, D3D12_EXPORT_FLAG_NONE});
        collections.push_back({ray_tracing_pipeline(use.collection).native.get(), static_cast<UINT>(exports.size()),
                               exports.empty() ? nullptr : exports.data()});
        subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_EXISTING_COLLECTION, &collections.back()});
    }

    const D3D12_STATE_OBJECT_DESC state_desc{
        desc.collection ? D3D12_STATE_OBJECT_TYPE_COLLECTION : D3D12_STATE_OBJECT_TYPE_RAYTRACING_PIPELINE,
        static_cast<UINT>(subobjects.size()), subobjects.data()};
    if (!m_default_device.native8)
        VQ_GFX_THROW_ERROR("device.native8", "The device cannot make ray-tracing state objects");
    const dx_logical_device& device = m_default_device;
    const D3D12_STATE_OBJECT_DESC& desc_ref = state_desc;
    vq_platform::com_ptr<ID3D12StateObject> native_state_object;
    {
        const D3D12_STATE_OBJECT_DESC& desc = desc_ref;
        VQ_GFX_CHECK_HRESULT(device.native8->CreateStateObject( &desc, IID_PPV_ARGS(native_state_object.receive())));
    }
    return native_state_object;
}

ray_tracing_pipeline_handle dx12_backend::create_ray_tracing_pipeline(const ray_tracing_pipeline_state_desc& desc) {
    dx_ray_tracing_pipeline pipeline;
    pipeline.native = create_ray_tracing_state_object(desc, flatten_ray_tracing_collections);
    m_ray_tracing_pipelines.push_back(std::move(pipeline));
    check_debug_messages();
    if (desc.collection && flatten_ray_tracing_collections) {
        m_ray_tracing_pipelines.back().saved_shaders = desc.shaders;
        m_ray_tracing_pipelines.back().saved_hit_groups = desc.hit_groups;
    }
    return m_ray_tracing_pipelines.size() - 1;
}

void dx12_backend::create_ray_tracing_pipelines(const ray_tracing_pipeline_state_desc* descs, std::uint64_t count,
                                                ray_tracing_pipeline_handle* handles) {
    std::vector<std::future<vq_platform::com_ptr<ID3D12StateObject>>> tasks;
    tasks.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i)
        tasks.push_back(std::async(std::launch::async, [this, d = &descs[i]] {
            return create_ray_tracing_state_object(*d, flatten_ray_tracing_collections);
        }));
    m_ray_tracing_pipelines.reserve(m_ray_tracing_pipelines.size() + count);
    // Every task is collected before a failure is thrown, so none outlives
    // the descriptions it reads.
    std::exception_ptr failure;
    for (std::uint64_t i = 0; i < count; ++i) {
        try {
            dx_ray_tracing_pipeline pipeline;
            pipeline.native = tasks[i].get();
            if (failure) continue;
            m_ray_tracing_pipelines.push_back(std::move(pipeline));
            handles[i] = m_ray_tracing_pipelines.size() - 1;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    check_debug_messages();
    if (failure) std::rethrow_exception(failure);
}

const dx_ray_tracing_pipeline& dx12_backend::ray_tracing_pipeline(ray_tracing_pipeline_handle pipeline) const {
    return table_entry(m_ray_tracing_pipelines, pipeline, "Invalid ray-tracing pipeline handle");
}

shader_identifier_data dx12_backend::shader_identifier(ray_tracing_pipeline_handle pipeline,
                                                       const std::string& export_name) {
    shader_identifier_data data;
    data.size = D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES;
    vq_platform::com_ptr<ID3D12StateObjectProperties> properties;
    VQ_GFX_CHECK_HRESULT(ray_tracing_pipeline(pipeline).native->QueryInterface(IID_PPV_ARGS(properties.receive())));
    const std::wstring name = wide(export_name);
    if (const void* id = properties->GetShaderIdentifier(name.c_str()))
        std::memcpy(data.bytes.data(), id, D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES);
    return data;
}

}  // namespace vq_gfx::dx12

namespace vq_gfx::dx12 {
namespace {

constexpr resource_state structure_state = resource_state::acceleration_structure_build | resource_state::write |
                                           resource_state::acceleration_structure_read;

}  // namespace

buffer_handle dx12_backend::create_structure_storage(const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS& inputs,
                                                     D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO& info) {
    if (!m_default_device.native8)
        VQ_GFX_THROW_ERROR("device.native8", "The device cannot build acceleration structures");
    info = {};
    m_default_device.native8->GetRaytracingAccelerationStructurePrebuildInfo(&inputs, &info);
    return create_buffer(resource_memory::device, structure_state,
                         {info.ResultDataMaxSizeInBytes, buffer_usage::acceleration_structure_storage},
                         subresource_data{});
}

buffer_handle dx12_backend::create_bottom_level_acceleration_structure(const bottom_level_geometry_desc& geometry,
                                                                       std::uint64_t, int build_flags) {
    D3D12_RAYTRACING_GEOMETRY_DESC native{};
    native.Type = D3D12_RAYTRACING_GEOMETRY_TYPE_TRIANGLES;
    native.Flags = D3D12_RAYTRACING_GEOMETRY_FLAG_OPAQUE;
    auto& t = native.Triangles;
    t.Transform3x4 = 0;
    // Geometry without an index buffer is drawn from its vertices in order.
    const bool indexed = !geometry.index_buffer.is_none();
    t.IndexFormat = indexed ? native_format(geometry.index_format) : DXGI_FORMAT_UNKNOWN;
    t.VertexFormat = native_format(geometry.vertex_format);
    t.IndexCount = indexed ? 3 * geometry.triangle_count : 0;
    t.VertexCount = geometry.vertex_count;
    t.IndexBuffer = indexed ? gpu_address(geometry.index_buffer) + geometry.index_offset : 0;
    t.VertexBuffer = {gpu_address(geometry.vertex_buffer) + geometry.vertex_offset, geometry.vertex_stride};

    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS inputs{};
    inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL;
    inputs.Flags = static_cast<D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS>(build_flags);
    inputs.NumDescs = 1;
    inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    inputs.pGeometryDescs = &native;
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO info;
    const buffer_handle storage = create_structure_storage(inputs, info);
    m_bottom_levels[storage.value] = {{native}, info.ScratchDataSizeInBytes};
    return storage;
}

buffer_handle dx12_backend::create_top_level_acceleration_structure(std::uint32_t instance_count, std::uint64_t,
                                                                    int build_flags) {
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS inputs{};
    inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL;
    inputs.Flags = static_cast<D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS>(build_flags);
    inputs.NumDescs = instance_count;
    inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    inputs.InstanceDescs = 0;
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO info;
    const buffer_handle storage = create_structure_storage(inputs, info);
    m_top_levels[storage.value] = {info.ScratchDataSizeInBytes, no_handle, instance_count,
                                   info.ResultDataMaxSizeInBytes};
    return storage;
}

const dx_bottom_level_structure* dx12_backend::bottom_level_structure(buffer_handle structure) const {
    const auto found = m_bottom_levels.find(structure.value);
    return found == m_bottom_levels.end() ? nullptr : &found->second;
}

const dx_top_level_structure* dx12_backend::top_level_structure(buffer_handle structure) const {
    const auto found = m_top_levels.find(structure.value);
    return found == m_top_levels.end() ? nullptr : &found->second;
}

std::uint64_t dx12_backend::acceleration_structure_scratch_size(buffer_handle structure) const {
    if (const auto* bottom = bottom_level_structure(structure)) return bottom->scratch_size;
    if (const auto* top = top_level_structure(structure)) return top->scratch_size;
    VQ_GFX_THROW_ERROR("structure is an acceleration structure",
                       ("Buffer " + std::to_string(structure.value) + " holds no acceleration structure").c_str());
}

void dx12_backend::set_instance_buffer_address(buffer_handle top_level, std::uint64_t, buffer_handle instance_buffer) {
    if (top_level.is_none() || instance_buffer.is_none()) return;
    const auto found = m_top_levels.find(top_level.value);
    if (found == m_top_levels.end())
        VQ_GFX_THROW_ERROR("top_level is a top-level structure",
                           ("Buffer " + std::to_string(top_level.value) + " holds no top-level structure").c_str());
    found->second.instance_buffer = instance_buffer.value;
}

}  // namespace vq_gfx::dx12

namespace vq_gfx::dx12 {

local_binding_layout_handle dx12_backend::create_local_binding_layout(const local_binding_layout_desc& desc) {
    if (m_local_layouts.size() >= max_binding_layouts)
        VQ_GFX_THROW_ERROR("local binding layouts < max_binding_layouts",
                           ("A backend holds at most " + std::to_string(max_binding_layouts) +
                            " local binding layouts")
                               .c_str());
    binding_layout(desc.layout);
    dx_binding_layout& layout = *m_binding_layouts[desc.layout.value];
    layout.mark_local_bindings(desc.local_buffers, desc.root_constants_name, desc.root_constant_count != 0);
    auto register_of = [&](const vq_std::hashed_name& name) {
        for (const dx_shader_binding& b : layout.layout().bindings.bindings)
            if (b.name.hash == name.hash && b.element_index == 0)
                return D3D12_ROOT_DESCRIPTOR{static_cast<UINT>(b.register_index), static_cast<UINT>(b.space)};
        VQ_GFX_THROW_ERROR("name in binding layout",
                           ("Local binding '" + name.text + "' is not in the binding layout").c_str());
    };
    std::vector<D3D12_ROOT_PARAMETER> parameters;
    for (const vq_std::hashed_name& name : desc.local_buffers) {
        D3D12_ROOT_PARAMETER p{};
        p.ParameterType = D3D12_ROOT_PARAMETER_TYPE_CBV;
        p.Descriptor = register_of(name);
        p.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
        parameters.push_back(p);
    }
    if (desc.root_constant_count != 0) {
        const D3D12_ROOT_DESCRIPTOR where = register_of(desc.root_constants_name);
        D3D12_ROOT_PARAMETER p{};
        p.ParameterType = D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS;
        p.Constants = {where.ShaderRegister, where.RegisterSpace, desc.root_constant_count};
        p.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
        parameters.push_back(p);
    }
    const D3D12_ROOT_SIGNATURE_DESC rs{static_cast<UINT>(parameters.size()), parameters.data(), 0, nullptr,
                                       D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE};
    local_layout entry;
    auto& root_blob = entry.blob;
    auto& root_signature = entry.root_signature;
    VQ_GFX_CHECK_HRESULT(D3D12SerializeRootSignature( &rs, D3D_ROOT_SIGNATURE_VERSION_1, root_blob.receive(), NULL));
    if (!m_default_device.native8)
        VQ_GFX_THROW_ERROR("device.native8", "The device cannot make local root signatures");
    VQ_GFX_CHECK_HRESULT(m_default_device.native8->CreateRootSignature( 0, root_blob->GetBufferPointer(), root_blob->GetBufferSize(), IID_PPV_ARGS(root_signature.receive())));
    const std::size_t handle = m_local_layouts.size();
    if (m_default_device.debug_names)
        set_native_name(root_signature.get(), ("local_binding_layout_handle=" + std::to_string(handle)).c_str());
    m_local_layouts.push_back(std::move(entry));
    return local_binding_layout_handle(handle);
}

ID3D12RootSignature* dx12_backend::local_root_signature(local_binding_layout_handle layout) const {
    return table_entry(m_local_layouts, layout.value, "Invalid local binding layout handle").root_signature.get();
}

}  // namespace vq_gfx::dx12
