#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxc/library_fallback.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/machine/faults.hpp"

namespace {

using platform::testing::released;

const char* library_source = R"(
struct Payload { float4 colour; };
struct Attributes { float2 uv; };
[shader("raygeneration")] void rayGen() {}
[shader("miss")] void miss(inout Payload p) { p.colour = 0; }
[shader("closesthit")] void chs(inout Payload p, in Attributes a) { p.colour = float4(a.uv, 0, 1); }
[shader("anyhit")] void ahs(inout Payload p, in Attributes a) {}
[shader("intersection")] void isect() {}
[shader("callable")] void call(inout Payload p) {}
)";

std::vector<std::uint8_t> compiled_library() {
    platform::dxc::hlsl_compilation request;
    request.source = library_source;
    request.source_name = "library";
    request.profile = "lib_6_3";
    auto outcome = platform::dxc::compile_library_by_declarations(request);
    EXPECT_TRUE(outcome.succeeded) << outcome.messages;
    return outcome.container;
}

std::string last_trace_line() {
    const auto trace = platform::d3d12::call_trace();
    return trace.empty() ? std::string() : trace.back();
}

// A ray-tracing pipeline description that a test can change before it is
// turned into subobjects: one library, hit groups, one shader configuration
// with an association, a pipeline configuration and root signatures.
struct pipeline_parts {
    std::vector<std::uint8_t> library = compiled_library();
    std::vector<D3D12_EXPORT_DESC> exports;  // empty: every entry
    std::vector<D3D12_HIT_GROUP_DESC> hit_groups{
        {L"hit_group", D3D12_HIT_GROUP_TYPE_TRIANGLES, nullptr, L"chs", nullptr}};
    D3D12_RAYTRACING_SHADER_CONFIG shader_config{16, 8};
    std::vector<LPCWSTR> shader_config_exports{L"rayGen", L"miss", L"hit_group"};
    std::vector<UINT> recursion_depths{1};
    ID3D12RootSignature* global = nullptr;
    ID3D12RootSignature* local = nullptr;
    D3D12_STATE_OBJECT_TYPE type = D3D12_STATE_OBJECT_TYPE_RAYTRACING_PIPELINE;
    bool with_shader_config = true;
    // Lets a test point the association elsewhere once the array exists.
    std::function<void(std::vector<D3D12_STATE_SUBOBJECT>&, D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION&)> adjust;

    HRESULT create(ID3D12Device5* device, ID3D12StateObject** result) {
        D3D12_DXIL_LIBRARY_DESC library_desc{{library.data(), library.size()}, static_cast<UINT>(exports.size()),
                                             exports.empty() ? nullptr : exports.data()};
        std::vector<D3D12_RAYTRACING_PIPELINE_CONFIG> pipeline_configs;
        for (UINT depth : recursion_depths) pipeline_configs.push_back({depth});
        D3D12_GLOBAL_ROOT_SIGNATURE global_desc{global};
        D3D12_LOCAL_ROOT_SIGNATURE local_desc{local};
        std::vector<D3D12_STATE_SUBOBJECT> subobjects;
        subobjects.reserve(16);
        subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_DXIL_LIBRARY, &library_desc});
        for (const auto& group : hit_groups) subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_HIT_GROUP, &group});
        D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION association{nullptr, static_cast<UINT>(shader_config_exports.size()),
                                                           shader_config_exports.data()};
        if (with_shader_config) {
            subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG, &shader_config});
            association.pSubobjectToAssociate = &subobjects.back();
            subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION, &association});
        }
        for (const auto& config : pipeline_configs)
            subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG, &config});
        if (local) subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE, &local_desc});
        if (global) subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_GLOBAL_ROOT_SIGNATURE, &global_desc});
        if (adjust) adjust(subobjects, association);
        const D3D12_STATE_OBJECT_DESC desc{type, static_cast<UINT>(subobjects.size()), subobjects.data()};
        return device->CreateStateObject(&desc, IID_PPV_ARGS(result));
    }
};

class StateObjectStandIn : public ::testing::Test {
protected:
    StateObjectStandIn() {
        EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_12_1, IID_PPV_ARGS(device.out())), S_OK);
        global.p = root_signature(D3D12_ROOT_SIGNATURE_FLAG_NONE);
        local.p = root_signature(D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE);
        parts.global = global.p;
        parts.local = local.p;
    }

    ID3D12RootSignature* root_signature(D3D12_ROOT_SIGNATURE_FLAGS flags) {
        const D3D12_ROOT_SIGNATURE_DESC desc{0, nullptr, 0, nullptr, flags};
        released<ID3DBlob> blob;
        EXPECT_EQ(D3D12SerializeRootSignature(&desc, D3D_ROOT_SIGNATURE_VERSION_1, blob.out(), nullptr), S_OK);
        ID3D12RootSignature* signature = nullptr;
        EXPECT_EQ(device.p->CreateRootSignature(0, blob.p->GetBufferPointer(), blob.p->GetBufferSize(),
                                                IID_PPV_ARGS(&signature)),
                  S_OK);
        return signature;
    }

    static std::vector<std::uint8_t> identifier(ID3D12StateObject* state, LPCWSTR name) {
        released<ID3D12StateObjectProperties> properties;
        EXPECT_EQ(state->QueryInterface(IID_PPV_ARGS(properties.out())), S_OK);
        const auto* id = static_cast<const std::uint8_t*>(properties.p->GetShaderIdentifier(name));
        if (!id) return {};
        return {id, id + D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES};
    }

    platform::scoped_faults faults_;
    released<ID3D12Device5> device;
    released<ID3D12RootSignature> global;
    released<ID3D12RootSignature> local;
    pipeline_parts parts;
};

TEST_F(StateObjectStandIn, AValidPipelineHasDeterministicIdentifiersForItsEntryPoints) {
    platform::d3d12::scoped_call_trace tracing;
    released<ID3D12StateObject> first, second;
    ASSERT_EQ(parts.create(device.p, first.out()), S_OK) << last_trace_line();
    EXPECT_EQ(last_trace_line(), "ID3D12Device5::CreateStateObject(7 subobjects, 7 exports)");
    ASSERT_EQ(parts.create(device.p, second.out()), S_OK);

    std::vector<std::vector<std::uint8_t>> seen;
    for (LPCWSTR name : {L"rayGen", L"miss", L"hit_group", L"call"}) {
        SCOPED_TRACE(platform::win32::narrow(name));
        const auto id = identifier(first.p, name);
        ASSERT_EQ(id.size(), D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES);
        EXPECT_FALSE(std::all_of(id.begin(), id.end(), [](std::uint8_t b) { return b == 0; }));
        EXPECT_EQ(identifier(second.p, name), id) << "the same description gives the same identifier";
        EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << "identifiers differ between exports";
        seen.push_back(id);
    }
    // Hit shaders are reached through their hit group only; names the state
    // object does not export have no identifier at all.
    for (LPCWSTR name : {L"chs", L"ahs", L"isect", L"unknown", L"", L"RAYGEN"})
        EXPECT_TRUE(identifier(first.p, name).empty()) << platform::win32::narrow(name);
}

TEST_F(StateObjectStandIn, RenamedAndSelectedExportsAreTheOnlyOnes) {
    parts.exports = {{L"rayGen", nullptr, D3D12_EXPORT_FLAG_NONE},
                     {L"miss_renamed", L"miss", D3D12_EXPORT_FLAG_NONE},
                     {L"chs", nullptr, D3D12_EXPORT_FLAG_NONE}};
    parts.shader_config_exports = {L"rayGen", L"miss_renamed"};
    released<ID3D12StateObject> state;
    ASSERT_EQ(parts.create(device.p, state.out()), S_OK) << last_trace_line();
    EXPECT_FALSE(identifier(state.p, L"miss_renamed").empty());
    EXPECT_TRUE(identifier(state.p, L"miss").empty());
    EXPECT_TRUE(identifier(state.p, L"call").empty());
}

TEST_F(StateObjectStandIn, RefusesWhatThePlatformWouldRefuseAndSaysWhy) {
    using change = std::function<void(pipeline_parts&)>;
    const std::vector<std::uint8_t> not_a_library{1, 2, 3, 4};
    const struct {
        const char* reason;
        change apply;
    } cases[] = {
        {"no library this platform's compiler made", [&](pipeline_parts& p) { p.library = not_a_library; }},
        {"export 'nothing' is no entry of the library",
         [](pipeline_parts& p) { p.exports = {{L"nothing", nullptr, D3D12_EXPORT_FLAG_NONE}}; }},
        {"export 'miss' is defined twice",
         [](pipeline_parts& p) { p.hit_groups[0].HitGroupExport = L"miss"; }},
        {"export 'hit_group' is defined twice", [](pipeline_parts& p) { p.hit_groups.push_back(p.hit_groups[0]); }},
        {"imports 'rayGen', which is no closest-hit shader",
         [](pipeline_parts& p) { p.hit_groups[0].ClosestHitShaderImport = L"rayGen"; }},
        {"imports 'hit_group', which is no closest-hit shader",
         [](pipeline_parts& p) {
             p.hit_groups.push_back({L"second", D3D12_HIT_GROUP_TYPE_TRIANGLES, nullptr, L"hit_group", nullptr});
         }},
        {"imports 'chs', which is no any-hit shader",
         [](pipeline_parts& p) { p.hit_groups[0].AnyHitShaderImport = L"chs"; }},
        {"of triangles names an intersection shader",
         [](pipeline_parts& p) { p.hit_groups[0].IntersectionShaderImport = L"isect"; }},
        {"of procedural primitives has no intersection shader",
         [](pipeline_parts& p) { p.hit_groups[0].Type = D3D12_HIT_GROUP_TYPE_PROCEDURAL_PRIMITIVE; }},
        {"attributes larger than 32 bytes", [](pipeline_parts& p) { p.shader_config.MaxAttributeSizeInBytes = 33; }},
        {"recursion depth above 31", [](pipeline_parts& p) { p.recursion_depths = {32}; }},
        {"exactly one pipeline configuration", [](pipeline_parts& p) { p.recursion_depths = {}; }},
        {"exactly one pipeline configuration", [](pipeline_parts& p) { p.recursion_depths = {1, 2}; }},
        {"needs a shader configuration", [](pipeline_parts& p) { p.with_shader_config = false; }},
        {"a global root signature made with the local flag", [](pipeline_parts& p) { p.global = p.local; }},
        {"a local root signature made without the local flag", [](pipeline_parts& p) { p.local = p.global; }},
        {"names 'chs_typo', which is not exported",
         [](pipeline_parts& p) { p.shader_config_exports.push_back(L"chs_typo"); }},
        {"points outside the subobject array",
         [](pipeline_parts& p) {
             p.adjust = [](auto&, D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION& a) {
                 static const D3D12_STATE_SUBOBJECT elsewhere{D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG,
                                                              nullptr};
                 a.pSubobjectToAssociate = &elsewhere;
             };
         }},
        {"cannot be associated",
         [](pipeline_parts& p) {
             p.adjust = [](auto& subobjects, D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION& a) {
                 a.pSubobjectToAssociate = &subobjects.front();
             };
         }},
        {"only ray-tracing pipelines and collections",
         [](pipeline_parts& p) { p.type = static_cast<D3D12_STATE_OBJECT_TYPE>(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        pipeline_parts p;
        p.global = global.p;
        p.local = local.p;
        c.apply(p);
        platform::d3d12::scoped_call_trace tracing;
        const auto before = platform::d3d12::raytracing_counters();
        ID3D12StateObject* state = reinterpret_cast<ID3D12StateObject*>(0x1);
        EXPECT_EQ(p.create(device.p, &state), E_INVALIDARG);
        EXPECT_EQ(state, nullptr);
        EXPECT_NE(last_trace_line().find(c.reason), std::string::npos) << last_trace_line();
        EXPECT_EQ(platform::d3d12::raytracing_counters().refused_state_objects, before.refused_state_objects + 1);
    }
}

TEST_F(StateObjectStandIn, CreationTakesInjectedFaultsAndRejectsMissingArguments) {
    platform::inject_fault("ID3D12Device5::CreateStateObject", DXGI_ERROR_DEVICE_REMOVED);
    released<ID3D12StateObject> state;
    EXPECT_EQ(parts.create(device.p, state.out()), DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_EQ(device.p->CreateStateObject(nullptr, IID_PPV_ARGS(state.out())), E_INVALIDARG);
    EXPECT_EQ(parts.create(device.p, state.out()), S_OK);
}

TEST_F(StateObjectStandIn, StateObjectsKeepTheirRootSignaturesAlive) {
    released<ID3D12StateObject> state;
    ASSERT_EQ(parts.create(device.p, state.out()), S_OK);
    // One reference each: the test's and the state object's.
    global.p->AddRef();
    EXPECT_EQ(global.p->Release(), 2u);
    state.p->Release();
    state.p = nullptr;
    global.p->AddRef();
    EXPECT_EQ(global.p->Release(), 1u);
}

// Ray dispatches: checked against the bound state when recorded, and the
// shader records read when the list runs.
class RayDispatchStandIn : public StateObjectStandIn {
protected:
    RayDispatchStandIn() {
        const D3D12_COMMAND_QUEUE_DESC queue_desc{D3D12_COMMAND_LIST_TYPE_DIRECT, 0, D3D12_COMMAND_QUEUE_FLAG_NONE, 1};
        EXPECT_EQ(device.p->CreateCommandQueue(&queue_desc, IID_PPV_ARGS(queue.out())), S_OK);
        EXPECT_EQ(device.p->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(allocator.out())),
                  S_OK);
        EXPECT_EQ(device.p->CreateCommandList(1, D3D12_COMMAND_LIST_TYPE_DIRECT, allocator.p, nullptr,
                                              IID_PPV_ARGS(list.out())),
                  S_OK);
        EXPECT_EQ(parts.create(device.p, state.out()), S_OK);
        const D3D12_HEAP_PROPERTIES heap{D3D12_HEAP_TYPE_UPLOAD, D3D12_CPU_PAGE_PROPERTY_UNKNOWN,
                                         D3D12_MEMORY_POOL_UNKNOWN, 1, 1};
        const D3D12_RESOURCE_DESC desc{D3D12_RESOURCE_DIMENSION_BUFFER, 0, 1024, 1, 1, 1, DXGI_FORMAT_UNKNOWN, {1, 0},
                                       D3D12_TEXTURE_LAYOUT_ROW_MAJOR, D3D12_RESOURCE_FLAG_NONE};
        EXPECT_EQ(device.p->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc,
                                                    D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                                    IID_PPV_ARGS(tables.out())),
                  S_OK);
        // Ray generation at 0, two miss records at 64 (stride 32), one hit
        // group at 192.
        write_identifier(0, L"rayGen");
        write_identifier(64, L"miss");
        write_identifier(192, L"hit_group");
    }

    void write_identifier(std::size_t at, LPCWSTR name) {
        const auto id = identifier(state.p, name);
        std::memcpy(platform::d3d12::resource_bytes(tables.p) + at, id.data(), id.size());
    }

    D3D12_DISPATCH_RAYS_DESC dispatch() const {
        const D3D12_GPU_VIRTUAL_ADDRESS base = tables.p->GetGPUVirtualAddress();
        D3D12_DISPATCH_RAYS_DESC d{};
        d.RayGenerationShaderRecord = {base, 32};
        d.MissShaderTable = {base + 64, 64, 32};
        d.HitGroupTable = {base + 192, 32, 32};
        d.Width = 8;
        d.Height = 4;
        d.Depth = 1;
        return d;
    }

    // Closes the list if it is open and starts it again on its allocator.
    void restart() {
        list.p->Close();
        ASSERT_EQ(allocator.p->Reset(), S_OK);
        ASSERT_EQ(list.p->Reset(allocator.p, nullptr), S_OK);
    }

    void run() {
        ASSERT_EQ(list.p->Close(), S_OK);
        ID3D12CommandList* lists[] = {list.p};
        queue.p->ExecuteCommandLists(1, lists);
    }

    released<ID3D12CommandQueue> queue;
    released<ID3D12CommandAllocator> allocator;
    released<ID3D12GraphicsCommandList4> list;
    released<ID3D12StateObject> state;
    released<ID3D12Resource> tables;
};

TEST_F(RayDispatchStandIn, ADispatchNeedsThePipelineItsRootSignatureAndAlignedTables) {
    const struct {
        const char* fault;
        bool bind_state;
        bool bind_root;
        std::function<void(D3D12_DISPATCH_RAYS_DESC&)> change;
    } cases[] = {
        {"", true, true, {}},
        {"no ray-tracing pipeline state", false, true, {}},
        {"the compute root signature is not the pipeline's global root signature", true, false, {}},
        {"no ray-generation record", true, true, [](auto& d) { d.RayGenerationShaderRecord = {0, 0}; }},
        {"ray-generation record not aligned", true, true, [](auto& d) { d.RayGenerationShaderRecord.StartAddress += 32; }},
        {"miss table not aligned", true, true, [](auto& d) { d.MissShaderTable.StrideInBytes = 48; }},
        {"hit-group table not aligned", true, true, [](auto& d) { d.HitGroupTable.StartAddress += 16; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        platform::d3d12::scoped_call_trace tracing;
        restart();
        if (c.bind_root) list.p->SetComputeRootSignature(global.p);
        if (c.bind_state) list.p->SetPipelineState1(state.p);
        D3D12_DISPATCH_RAYS_DESC d = dispatch();
        if (c.change) c.change(d);
        const auto before = platform::d3d12::raytracing_counters();
        list.p->DispatchRays(&d);
        const auto after = platform::d3d12::raytracing_counters();
        EXPECT_EQ(after.ray_dispatches, before.ray_dispatches + 1);
        const std::string line = last_trace_line();
        EXPECT_EQ(line.rfind("ID3D12GraphicsCommandList::DispatchRays(", 0), 0u) << line;
        if (*c.fault) {
            EXPECT_EQ(after.invalid_ray_dispatches, before.invalid_ray_dispatches + 1);
            EXPECT_NE(line.find(std::string(" invalid: ") + c.fault), std::string::npos) << line;
        } else {
            EXPECT_EQ(after.invalid_ray_dispatches, before.invalid_ray_dispatches);
            EXPECT_EQ(line.find("invalid"), std::string::npos) << line;
            EXPECT_NE(line.find(", 8, 4, 1"), std::string::npos) << line;
        }
    }
}

TEST_F(RayDispatchStandIn, RecordsAreReadWhenTheListRuns) {
    const struct {
        const char* label;
        std::function<void()> tables;
        bool valid;
    } cases[] = {
        {"identifiers in place", [] {}, true},
        {"a zero miss record means no shader", [this] {
             std::memset(platform::d3d12::resource_bytes(tables.p) + 96, 0, 32);
         }, true},
        {"a zero ray-generation record", [this] {
             std::memset(platform::d3d12::resource_bytes(tables.p), 0, 32);
         }, false},
        {"a hit group where a miss shader belongs", [this] { write_identifier(96, L"hit_group"); },
         false},
        {"the ray-generation identifier in the hit-group table",
         [this] { write_identifier(192, L"rayGen"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        write_identifier(0, L"rayGen");
        write_identifier(64, L"miss");
        write_identifier(96, L"miss");
        write_identifier(192, L"hit_group");
        restart();
        list.p->SetComputeRootSignature(global.p);
        list.p->SetPipelineState1(state.p);
        const D3D12_DISPATCH_RAYS_DESC d = dispatch();
        list.p->DispatchRays(&d);
        // The tables change after recording, as an engine fills them late.
        c.tables();
        const auto before = platform::d3d12::raytracing_counters();
        run();
        EXPECT_EQ(platform::d3d12::raytracing_counters().invalid_shader_records,
                  before.invalid_shader_records + (c.valid ? 0 : 1));
    }
}

TEST_F(RayDispatchStandIn, ResetForgetsTheRayTracingPipeline) {
    list.p->SetComputeRootSignature(global.p);
    list.p->SetPipelineState1(state.p);
    ASSERT_EQ(list.p->Close(), S_OK);
    ASSERT_EQ(list.p->Reset(allocator.p, nullptr), S_OK);
    list.p->SetComputeRootSignature(global.p);
    const auto before = platform::d3d12::raytracing_counters();
    const D3D12_DISPATCH_RAYS_DESC d = dispatch();
    list.p->DispatchRays(&d);
    EXPECT_EQ(platform::d3d12::raytracing_counters().invalid_ray_dispatches, before.invalid_ray_dispatches + 1);
}

TEST_F(RayDispatchStandIn, AccelerationStructureBuildsAreTracedAndChecked) {
    const D3D12_GPU_VIRTUAL_ADDRESS base = tables.p->GetGPUVirtualAddress();
    D3D12_RAYTRACING_GEOMETRY_DESC geometry{};
    geometry.Type = D3D12_RAYTRACING_GEOMETRY_TYPE_TRIANGLES;
    geometry.Flags = D3D12_RAYTRACING_GEOMETRY_FLAG_OPAQUE;
    geometry.Triangles = {0, DXGI_FORMAT_R16_UINT, DXGI_FORMAT_R32G32B32_FLOAT, 6, 4, base + 512, {base, 12}};
    const auto build_of = [&](const D3D12_RAYTRACING_GEOMETRY_DESC* g) {
        D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC b{};
        b.DestAccelerationStructureData = base + 256;
        b.ScratchAccelerationStructureData = base + 768;
        b.Inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL;
        b.Inputs.NumDescs = 1;
        b.Inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
        b.Inputs.pGeometryDescs = g;
        return b;
    };
    const struct {
        const char* fault;
        std::function<void(D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC&, D3D12_RAYTRACING_GEOMETRY_DESC&)>
            change;
    } cases[] = {
        {"", [](auto&, auto&) {}},
        {"no destination", [](auto& b, auto&) { b.DestAccelerationStructureData = 0; }},
        {"no scratch memory", [](auto& b, auto&) { b.ScratchAccelerationStructureData = 0; }},
        {"an update without a source",
         [](auto& b, auto&) { b.Inputs.Flags = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PERFORM_UPDATE; }},
        {"geometry 0 has no vertices", [](auto&, auto& g) { g.Triangles.VertexBuffer.StartAddress = 0; }},
        {"geometry 0 has an index format but no indices", [](auto&, auto& g) { g.Triangles.IndexBuffer = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        D3D12_RAYTRACING_GEOMETRY_DESC g = geometry;
        auto build = build_of(&g);
        c.change(build, g);
        platform::d3d12::scoped_call_trace tracing;
        const auto before = platform::d3d12::raytracing_counters();
        list.p->BuildRaytracingAccelerationStructure(&build, 0, nullptr);
        const auto after = platform::d3d12::raytracing_counters();
        EXPECT_EQ(after.acceleration_structure_builds, before.acceleration_structure_builds + 1);
        const std::string line = last_trace_line();
        EXPECT_NE(line.find("{triangles 1, vertices "), std::string::npos) << line;
        if (*c.fault) {
            EXPECT_NE(line.find(std::string(" invalid: ") + c.fault), std::string::npos) << line;
            EXPECT_EQ(after.invalid_acceleration_structure_builds, before.invalid_acceleration_structure_builds + 1);
        } else {
            EXPECT_NE(line.find(" 4 x 12 format 6, indices "), std::string::npos) << line;
            EXPECT_EQ(line.find("invalid"), std::string::npos) << line;
        }
    }
}

}  // namespace
