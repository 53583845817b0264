// Ray-tracing pipelines: described by a pass, validated, turned into
// subobjects, created by the device, and bound and dispatched by a command
// list with shader tables built from their identifiers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_command_list.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_shader_compiler.hpp"
#include "engine/zel/dx/native_raytracing_geometries.hpp"
#include "engine/zel/dx/raytracing_pipeline_description.hpp"
#include "engine/zel/dx/raytracing_subobjects.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/buffer.hpp"
#include "platform/dxc/library_fallback.hpp"

namespace zel::graphics::dx {
namespace {

using testing::device_fixture;

const char* const validation_message = "validation of ray tracing pipeline state object failed";

const char* ray_generation_source = R"(
RaytracingAccelerationStructure scene : register(t0);
RWTexture2D<float4> output : register(u0);
struct Payload { float4 colour; };
[shader("raygeneration")]
void rayGen()
{
    RayDesc ray;
    ray.Origin = float3(DispatchRaysIndex().xy, 0);
    ray.Direction = float3(0, 0, 1);
    ray.TMin = 0;
    ray.TMax = 1000;
    Payload payload = { float4(0, 0, 0, 0) };
    TraceRay(scene, RAY_FLAG_NONE, 0xFF, 0, 1, 0, ray, payload);
    output[DispatchRaysIndex().xy] = payload.colour;
}
)";
const char* closest_hit_source = R"(
struct Payload { float4 colour; };
[shader("closesthit")]
void chs(inout Payload payload, in BuiltInTriangleIntersectionAttributes attributes)
{
    payload.colour = float4(attributes.barycentrics, 1, 1);
}
)";
const char* miss_source = R"(
struct Payload { float4 colour; };
[shader("miss")]
void miss(inout Payload payload) { payload.colour = float4(0, 0, 0, 1); }
)";

std::shared_ptr<const shader_bytecode> library_bytes(const char* source) {
    platform::dxc::hlsl_compilation request;
    request.source = source;
    request.source_name = "test_library";
    request.profile = "lib_6_3";
    const auto outcome = platform::dxc::compile_library_by_declarations(request);
    EXPECT_TRUE(outcome.succeeded) << outcome.messages;
    return std::make_shared<const shader_bytecode>(outcome.container.data(), outcome.container.size(), "");
}

raytracing_shader_set shader_set(bool with_miss = true) {
    raytracing_shader_set set(raytracing_library(library_bytes(ray_generation_source), {"rayGen", ""}));
    set.closest_hit = raytracing_library(library_bytes(closest_hit_source), {"chs"});
    if (with_miss) set.miss = raytracing_library(library_bytes(miss_source), {"miss"});
    return set;
}

std::shared_ptr<root_signature> signature_of(dx_device& device, std::int32_t flags) {
    root_signature_description desc(1);
    desc.set_shader_resource(0, 0, 0);
    desc.flags = flags | root_signature_description::raytracing_flag;
    return std::make_shared<root_signature>(device, desc);
}

// Rays over shader tables at the given addresses (0: no table) with records
// of 64 bytes, `count` of them `stride` apart in the miss and hit-group
// tables.
dispatch_rays_desc rays_over(const afr_state* afr, std::uint64_t generation, std::uint64_t miss, std::uint64_t hit,
                             std::uint64_t stride, std::uint64_t count) {
    auto at = [&](std::uint64_t address) {
        gpu_address_set set(afr);
        if (address) set.push_back(address);
        return set;
    };
    dispatch_rays_desc rays;
    rays.width = 64;
    rays.height = 32;
    rays.record_size = 64;
    rays.ray_generation_record = at(generation);
    rays.miss_table = at(miss);
    rays.miss_stride = stride;
    rays.miss_count = count;
    rays.hit_group_table = at(hit);
    rays.hit_group_stride = stride;
    rays.hit_group_count = count;
    return rays;
}

class RaytracingPipeline : public ::testing::Test {
protected:
    RaytracingPipeline()
        : f(1),
          set(shader_set()),
          global(signature_of(*f.device, 0)),
          local(signature_of(*f.device, D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE)) {}

    // What a pass does: the libraries, one hit group, a local signature and
    // a shader configuration for the three exports, recursion depth 1.
    void describe(raytracing_pipeline_description& d, const raytracing_shader_set& libraries) {
        d.set_shader_library(libraries);
        d.add_hit_group(raytracing_hit_group("", "chs", "rt_reference_hg"));
        raytracing_local_root_signature local_signature(local);
        raytracing_shader_config config(16);
        for (const char* name : {"rayGen", "rt_reference_hg", "miss"}) {
            local_signature.add_export(name);
            config.add_export(name);
        }
        d.add_local_root_signature(local_signature);
        d.add_shader_config(config);
        d.set_max_recursion_depth(raytracing_pipeline_config(1));
        d.set_global_root_signature(root_signature_reference(global));
    }

    static std::vector<std::uint8_t> id_of(const raytracing_pipeline_state_object& state, const std::string& name) {
        const auto* id = static_cast<const std::uint8_t*>(state.shader_identifier(name));
        if (!id) return {};
        return {id, id + D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES};
    }

    device_fixture f;
    raytracing_shader_set set;
    std::shared_ptr<root_signature> global;
    std::shared_ptr<root_signature> local;
};

TEST_F(RaytracingPipeline, ATypicalPassCreatesItsPipelineAndReadsItsIdentifiers) {
    platform::d3d12::scoped_call_trace trace;
    raytracing_pipeline_description d(*f.device);
    describe(d, set);
    ASSERT_TRUE(d.valid());
    const auto state = d.create();
    ASSERT_TRUE(state);
    ASSERT_NE(state->native(), nullptr);
    EXPECT_FALSE(state->made_by_fallback());
    // Three libraries, the hit group, configuration and association,
    // pipeline configuration, local signature and association, global one.
    EXPECT_EQ(platform::d3d12::call_trace().back(), "ID3D12Device5::CreateStateObject(10 subobjects, 4 exports)");

    std::vector<std::vector<std::uint8_t>> ids;
    for (const char* name : {"rayGen", "miss", "rt_reference_hg"}) {
        SCOPED_TRACE(name);
        ids.push_back(id_of(*state, name));
        ASSERT_EQ(ids.back().size(), D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES);
        EXPECT_EQ(state->require_shader_identifier(name), state->shader_identifier(name));
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    // A hit shader has no identifier of its own, and an unknown name none
    // at all: null, never a zero identifier, and a clear error on request.
    for (const char* name : {"chs", "rt_reference_HG", "missing"}) {
        EXPECT_EQ(state->shader_identifier(name), nullptr) << name;
        try {
            state->require_shader_identifier(name);
            ADD_FAILURE() << "no error for " << name;
        } catch (const dx_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("no shader identifier for the export \"") + name + "\""),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST_F(RaytracingPipeline, InvalidDescriptionsFailValidationAndCreateNothing) {
    using change = std::function<void(raytracing_pipeline_description&)>;
    const raytracing_shader_set without_miss = shader_set(false);
    raytracing_shader_set clashing = shader_set();
    clashing.closest_hit = raytracing_library(library_bytes(closest_hit_source), {"chs", "rayGen"});
    // `complete`: the change applies to a full, valid description;
    // otherwise it alone describes the pipeline.
    const struct {
        const char* label;
        bool complete;
        change apply;
    } cases[] = {
        {"no miss library, all else right", true, [&](auto& d) { d.set_shader_library(without_miss); }},
        {"no recursion depth", false,
         [&](auto& d) {
             d.set_shader_library(set);
             d.set_global_root_signature(root_signature_reference(global));
         }},
        {"no global root signature", false,
         [&](auto& d) {
             d.set_shader_library(set);
             d.set_max_recursion_depth(raytracing_pipeline_config(1));
         }},
        {"no shader library at all", false,
         [&](auto& d) {
             d.set_max_recursion_depth(raytracing_pipeline_config(1));
             d.set_global_root_signature(root_signature_reference(global));
         }},
        {"a hit group named like a library export", true,
         [](auto& d) { d.add_hit_group(raytracing_hit_group("", "chs", "miss")); }},
        {"two hit groups of one name", true,
         [](auto& d) { d.add_hit_group(raytracing_hit_group("", "chs", "rt_reference_hg")); }},
        {"an export in two libraries", true, [&](auto& d) { d.set_shader_library(clashing); }},
        {"an unknown any-hit import", true,
         [](auto& d) { d.add_hit_group(raytracing_hit_group("ahs", "chs", "second")); }},
        {"an unknown closest-hit import", true,
         [](auto& d) { d.add_hit_group(raytracing_hit_group("", "CHS", "second")); }},
        {"a shader configuration for an unknown export", true,
         [](auto& d) {
             raytracing_shader_config config(80);
             config.add_export("raygen");
             d.add_shader_config(config);
         }},
        {"a local root signature for an unknown export", true,
         [&](auto& d) {
             raytracing_local_root_signature signature(local);
             signature.add_export("shadow_hg");
             d.add_local_root_signature(signature);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        raytracing_pipeline_description d(*f.device);
        if (c.complete) describe(d, set);
        c.apply(d);
        EXPECT_FALSE(d.valid());
        const auto before = platform::d3d12::raytracing_counters();
        try {
            d.create();
            ADD_FAILURE() << "created";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), validation_message);
        }
        const auto after = platform::d3d12::raytracing_counters();
        EXPECT_EQ(after.state_objects + after.refused_state_objects,
                  before.state_objects + before.refused_state_objects);
    }
}

TEST_F(RaytracingPipeline, HitGroupNamesCountAsKnownExports) {
    // The description accepts a closest-hit import naming another hit
    // group; the device then refuses it, as the platform does.
    raytracing_pipeline_description d(*f.device);
    describe(d, set);
    d.add_hit_group(raytracing_hit_group("", "rt_reference_hg", "indirect_hg"));
    EXPECT_TRUE(d.valid());
    try {
        d.create();
        ADD_FAILURE() << "created";
    } catch (const function_error& e) {
        EXPECT_EQ(e.result(), E_INVALIDARG);
        EXPECT_NE(std::string(e.what()).find(
                      "m_native.device->CreateStateObject( &desc, IID_PPV_ARGS(native_state_object.receive()))"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(RaytracingPipeline, AHitGroupWithoutImportsIsValidAndCreated) {
    raytracing_pipeline_description d(*f.device);
    describe(d, set);
    d.add_hit_group(raytracing_hit_group("", "", "empty_hg"));
    EXPECT_TRUE(d.valid());
    const auto state = d.create();
    ASSERT_TRUE(state);
    EXPECT_NE(state->shader_identifier("empty_hg"), nullptr);
}

TEST_F(RaytracingPipeline, AFailedCreationCarriesTheCallsResult) {
    platform::scoped_faults faults;
    platform::inject_fault("ID3D12Device5::CreateStateObject", E_OUTOFMEMORY);
    raytracing_pipeline_description d(*f.device);
    describe(d, set);
    try {
        d.create();
        ADD_FAILURE() << "created";
    } catch (const function_error& e) {
        EXPECT_EQ(e.result(), E_OUTOFMEMORY);
    }
    EXPECT_TRUE(d.create()) << "the description can be used again";
}

TEST_F(RaytracingPipeline, SubobjectsComeInTheirFixedOrderWithAssociationsIntoTheArray) {
    const raytracing_shader_set one_library(raytracing_library(library_bytes(ray_generation_source), {"rayGen"}));
    raytracing_pipeline_description d(*f.device);
    d.set_shader_library(one_library);
    d.add_hit_group(raytracing_hit_group("", "", "empty_hg"));
    raytracing_shader_config config(16);
    config.add_export("rayGen");
    d.add_shader_config(config);
    raytracing_local_root_signature signature(local);
    signature.add_export("empty_hg");
    signature.add_export("rayGen");
    d.add_local_root_signature(signature);
    d.set_max_recursion_depth(raytracing_pipeline_config(3));
    d.set_global_root_signature(root_signature_reference(global));

    const raytracing_subobjects built(d);
    const auto& s = built.subobjects();
    const std::vector<D3D12_STATE_SUBOBJECT_TYPE> expected{
        D3D12_STATE_SUBOBJECT_TYPE_DXIL_LIBRARY,
        D3D12_STATE_SUBOBJECT_TYPE_HIT_GROUP,
        D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG,
        D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION,
        D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG,
        D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE,
        D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION,
        D3D12_STATE_SUBOBJECT_TYPE_GLOBAL_ROOT_SIGNATURE,
    };
    ASSERT_EQ(s.size(), expected.size());
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i].Type, expected[i]) << i;

    const auto& library = *static_cast<const D3D12_DXIL_LIBRARY_DESC*>(s[0].pDesc);
    EXPECT_EQ(library.DXILLibrary.pShaderBytecode, one_library.ray_generation.bytecode->data());
    ASSERT_EQ(library.NumExports, 1u);
    EXPECT_EQ(std::wstring(library.pExports[0].Name), L"rayGen");
    EXPECT_EQ(library.pExports[0].ExportToRename, nullptr);
    const auto& group = *static_cast<const D3D12_HIT_GROUP_DESC*>(s[1].pDesc);
    EXPECT_EQ(std::wstring(group.HitGroupExport), L"empty_hg");
    EXPECT_EQ(group.Type, D3D12_HIT_GROUP_TYPE_TRIANGLES);
    EXPECT_EQ(group.AnyHitShaderImport, nullptr);
    EXPECT_EQ(group.ClosestHitShaderImport, nullptr);
    EXPECT_EQ(group.IntersectionShaderImport, nullptr);
    const auto& shader_config = *static_cast<const D3D12_RAYTRACING_SHADER_CONFIG*>(s[2].pDesc);
    EXPECT_EQ(shader_config.MaxPayloadSizeInBytes, 16u);
    EXPECT_EQ(shader_config.MaxAttributeSizeInBytes, 8u);
    const auto& config_association = *static_cast<const D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION*>(s[3].pDesc);
    EXPECT_EQ(config_association.pSubobjectToAssociate, &s[2]);
    ASSERT_EQ(config_association.NumExports, 1u);
    EXPECT_EQ(std::wstring(config_association.pExports[0]), L"rayGen");
    EXPECT_EQ(static_cast<const D3D12_RAYTRACING_PIPELINE_CONFIG*>(s[4].pDesc)->MaxTraceRecursionDepth, 3u);
    EXPECT_EQ(static_cast<const D3D12_LOCAL_ROOT_SIGNATURE*>(s[5].pDesc)->pLocalRootSignature, local->native_object());
    const auto& local_association = *static_cast<const D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION*>(s[6].pDesc);
    EXPECT_EQ(local_association.pSubobjectToAssociate, &s[5]);
    ASSERT_EQ(local_association.NumExports, 2u);
    EXPECT_EQ(std::wstring(local_association.pExports[1]), L"rayGen");
    EXPECT_EQ(static_cast<const D3D12_GLOBAL_ROOT_SIGNATURE*>(s[7].pDesc)->pGlobalRootSignature,
              global->native_object());

    // A configuration without exports adds no association.
    raytracing_pipeline_description plain(*f.device);
    plain.set_shader_library(one_library);
    plain.add_shader_config(raytracing_shader_config(16));
    plain.set_max_recursion_depth(raytracing_pipeline_config(1));
    plain.set_global_root_signature(root_signature_reference(global));
    EXPECT_EQ(raytracing_subobjects(plain).subobjects().size(), 4u);
}

TEST_F(RaytracingPipeline, TheExportIndexOrdersLibrariesAndIgnoresImports) {
    raytracing_pipeline_description d(*f.device);
    d.set_shader_library(set);
    d.add_hit_group(raytracing_hit_group("rayGen", "rayGen", "hg"));
    const raytracing_export_index& index = *d.export_index();
    ASSERT_EQ(index.libraries().size(), 3u);
    EXPECT_EQ(index.libraries()[0], &set.ray_generation);
    EXPECT_EQ(index.libraries()[1], &*set.miss);
    EXPECT_EQ(index.libraries()[2], &*set.closest_hit);
    EXPECT_TRUE(index.names_unique());
    EXPECT_TRUE(index.contains(L"hg"));
    EXPECT_TRUE(index.contains(L"chs"));
    EXPECT_FALSE(index.contains(L"Chs"));
    EXPECT_FALSE(index.contains(L""));
    // Empty export names were never kept.
    EXPECT_EQ(set.ray_generation.export_names.size(), 1u);
}

TEST_F(RaytracingPipeline, LibrariesFromTheDevicesCompilerMakeAPipeline) {
    ray_tracing_shader_source generation(ray_generation_source);
    generation.add_export("rayGen");
    ray_tracing_shader_source hit(closest_hit_source);
    hit.add_export("chs");
    ray_tracing_shader_source miss(miss_source);
    miss.add_export("miss");
    const raytracing_shader_set compiled =
        f.device->shader_compiler()->compile_ray_tracing_shaders(generation, &hit, &miss, "rt_reference");
    raytracing_pipeline_description d(*f.device);
    describe(d, compiled);
    const auto state = d.create();
    EXPECT_NE(state->shader_identifier("rayGen"), nullptr);
    EXPECT_NE(state->shader_identifier("rt_reference_hg"), nullptr);
}

TEST_F(RaytracingPipeline, ACommandListBindsThePipelineAndDispatchesRaysThroughItsTables) {
    raytracing_pipeline_description d(*f.device);
    describe(d, set);
    const auto state = d.create();
    // Record size 64 (identifier and local root arguments); ray generation
    // at 0, miss at 64, hit group at 128.
    buffer tables(*f.device, 2, buffer_desc{256, 0}, D3D12_RESOURCE_STATE_GENERIC_READ, nullptr);
    {
        scoped_map mapping(tables, 0, 0, 256);
        auto* bytes = static_cast<std::uint8_t*>(mapping.data());
        std::memset(bytes, 0, 256);
        std::memcpy(bytes, state->require_shader_identifier("rayGen"), D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES);
        std::memcpy(bytes + 64, state->require_shader_identifier("miss"), D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES);
        std::memcpy(bytes + 128, state->require_shader_identifier("rt_reference_hg"),
                    D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES);
    }
    const std::uint64_t base = tables.gpu_addresses().afr_data(0);
    const dispatch_rays_desc rays = rays_over(&f.device->afr(), base, base + 64, base + 128, 64, 1);

    platform::d3d12::scoped_call_trace trace;
    const auto before = platform::d3d12::raytracing_counters();
    auto list = f.device->create_command_list(command_list_type::direct, false, nullptr, "rays");
    auto& dx_list = dynamic_cast<dx_command_list&>(*list);
    list->set_compute_root_signature(*global);
    dx_list.set_raytracing_pipeline(*state);
    dx_list.dispatch_rays(rays);
    list->close();
    command_list* lists[] = {list.get()};
    // The stand-in's queue runs the list at once, reading the tables.
    f.device->main_command_queue().execute(1, lists);

    const auto after = platform::d3d12::raytracing_counters();
    EXPECT_EQ(after.ray_dispatches, before.ray_dispatches + 1);
    EXPECT_EQ(after.invalid_ray_dispatches, before.invalid_ray_dispatches);
    EXPECT_EQ(after.invalid_shader_records, before.invalid_shader_records);
    auto text = [](std::uint64_t a) { return platform::d3d12::pointer_text(reinterpret_cast<void*>(a)); };
    const std::string expected = "ID3D12GraphicsCommandList::DispatchRays({" + text(base) + ", 64, 0}, {" +
                                 text(base + 64) + ", 64, 64}, {" + text(base + 128) + ", 64, 64}, {null, 0, 0}, 64, " +
                                 "32, 1)";
    bool found = false;
    for (const auto& line : platform::d3d12::call_trace()) found = found || line == expected;
    EXPECT_TRUE(found) << expected;
}

TEST(NativeRaytracing, TableSizesFollowTheirCounts) {
    afr_state afr;
    const struct {
        std::uint64_t count;
        std::uint64_t size;
    } cases[] = {{0, 0}, {1, 64}, {3, 64 + 2 * 96}};
    for (const auto& c : cases) {
        const D3D12_DISPATCH_RAYS_DESC native =
            native_dispatch_rays(rays_over(&afr, 0x10000, 0x20000, 0, 96, c.count));
        EXPECT_EQ(native.MissShaderTable.SizeInBytes, c.size) << c.count;
        EXPECT_EQ(native.HitGroupTable.SizeInBytes, c.size) << c.count;
        EXPECT_EQ(native.HitGroupTable.StartAddress, 0u) << "an empty set is no table";
        EXPECT_EQ(native.RayGenerationShaderRecord.SizeInBytes, 64u);
        EXPECT_EQ(native.Width, 64u);
        EXPECT_EQ(native.Depth, 1u);
    }
}

TEST(NativeRaytracing, BottomLevelBuildsTakeTheCurrentNodesAddresses) {
    device_fixture two(2);
    afr_state& afr = two.device->afr();
    auto per_node = [&](std::uint64_t first, std::uint64_t second) {
        gpu_address_set set(&afr);
        set.push_back(first);
        set.push_back(second);
        return set;
    };
    acceleration_structure_build_desc build;
    build.destination = per_node(0x10000, 0x20000);
    build.scratch = per_node(0x30000, 0x40000);
    build.flags = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PREFER_FAST_TRACE;
    raytracing_geometry_desc triangles;
    triangles.flags = D3D12_RAYTRACING_GEOMETRY_FLAG_OPAQUE;
    triangles.vertex_format = DXGI_FORMAT_R32G32B32_FLOAT;
    triangles.index_format = DXGI_FORMAT_R16_UINT;
    triangles.vertex_count = 3;
    triangles.index_count = 3;
    triangles.vertex_buffer_addresses = per_node(0x50000, 0x60000);
    triangles.index_buffer_addresses = per_node(0x70000, 0x80000);
    triangles.vertex_stride = 12;
    build.geometries = {triangles};

    afr.current_node = 1;
    const auto native = native_raytracing_geometries(build.geometries);
    ASSERT_EQ(native.size(), 1u);
    EXPECT_EQ(native[0].Triangles.VertexBuffer.StartAddress, 0x60000u);
    EXPECT_EQ(native[0].Triangles.IndexBuffer, 0x80000u);
    EXPECT_EQ(native[0].Triangles.Transform3x4, 0u) << "no transform";

    platform::d3d12::scoped_call_trace trace;
    auto list = two.device->create_command_list(command_list_type::direct, false, nullptr, "blas");
    dynamic_cast<dx_command_list&>(*list).build_bottom_level_acceleration_structure(build);
    const std::string line = platform::d3d12::call_trace().back();
    EXPECT_EQ(line.rfind("ID3D12GraphicsCommandList::BuildRaytracingAccelerationStructure(1, 4, 1, 0x20000, null, "
                         "0x40000, 0, {triangles 1, vertices 0x60000 3 x 12 format 6, indices 0x80000 3 format 57",
                         0),
              0u)
        << line;
    EXPECT_EQ(line.find("invalid"), std::string::npos) << line;
    afr.current_node = 0;
    list->close();
}

}  // namespace
}  // namespace zel::graphics::dx
