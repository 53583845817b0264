// Ray-tracing pipelines: one library per shader handle, identifiers of
// exports, collections kept or flattened, and batches built on tasks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/backend_fixture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using namespace vq_gfx::dx12::testing;

const char* library_source = R"(
struct Payload { float4 colour; };
struct Attributes { float2 uv; };
[shader("raygeneration")] void rayGen() {}
[shader("miss")] void miss(inout Payload p) { p.colour = 0; }
[shader("miss")] void shadowMiss(inout Payload p) { p.colour = 1; }
[shader("closesthit")] void chs(inout Payload p, in Attributes a) { p.colour = float4(a.uv, 0, 1); }
)";

class ray_tracing_pipeline_test : public backend_test {
protected:
    ray_tracing_pipeline_test() {
        make_backend();
        library = backend->create_shader(shader_type::library, "rt_library", shader_source_bundle(library_source),
                                         "", {"rayGen", "miss", "shadowMiss", "chs"}, nullptr, 0, 0, 0);
    }

    ray_tracing_pipeline_state_desc pipeline_desc() const {
        ray_tracing_pipeline_state_desc d;
        d.shaders = {{library, "rayGen", {}}, {library, "miss", {}}, {library, "shadowMiss", {}},
                     {library, "chs", {}}};
        d.hit_groups = {{"hit_group", "chs", "", ""}};
        d.has_pipeline_config = true;
        d.max_recursion_depth = 1;
        d.max_payload_bytes = 16;
        d.max_attribute_bytes = 8;
        return d;
    }

    static bool zero(const shader_identifier_data& id) {
        return std::all_of(id.bytes.begin(), id.bytes.end(), [](std::uint8_t b) { return b == 0; });
    }

    shader_handle library;
};

TEST_F(ray_tracing_pipeline_test, shaders_sharing_a_handle_make_one_library_exporting_every_name) {
    const platform::d3d12::scoped_call_trace trace;
    const auto pipeline = backend->create_ray_tracing_pipeline(pipeline_desc());
    const auto calls = platform::d3d12::call_trace();
    // One library, one hit group, the object, pipeline and shader
    // configurations: 5 subobjects and 5 exports.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ID3D12Device5::CreateStateObject(5 subobjects, 5 exports)"),
              calls.end());
    for (const char* name : {"rayGen", "miss", "shadowMiss", "hit_group"}) {
        const auto id = backend->shader_identifier(pipeline, name);
        EXPECT_EQ(id.size, 32u);
        EXPECT_FALSE(zero(id)) << name;
    }
    EXPECT_NE(backend->shader_identifier(pipeline, "miss").bytes,
              backend->shader_identifier(pipeline, "shadowMiss").bytes);
    const auto unknown = backend->shader_identifier(pipeline, "nothing");
    EXPECT_EQ(unknown.size, 32u);
    EXPECT_TRUE(zero(unknown));
}

TEST_F(ray_tracing_pipeline_test, refused_descriptions_throw_and_batches_keep_their_order) {
    auto bad = pipeline_desc();
    bad.hit_groups = {{"hit_group", "no_such_shader", "", ""}};
    EXPECT_NE(error_of([&] { backend->create_ray_tracing_pipeline(bad); }).find("CreateStateObject"),
              std::string::npos);

    std::vector<ray_tracing_pipeline_state_desc> descs(3, pipeline_desc());
    descs[1].hit_groups = {{"other_group", "chs", "", ""}};
    std::vector<ray_tracing_pipeline_handle> handles(3, no_handle);
    backend->create_ray_tracing_pipelines(descs.data(), descs.size(), handles.data());
    EXPECT_EQ(handles, (std::vector<ray_tracing_pipeline_handle>{0, 1, 2}));
    EXPECT_TRUE(zero(backend->shader_identifier(handles[0], "other_group")));
    EXPECT_FALSE(zero(backend->shader_identifier(handles[1], "other_group")));

    descs[2] = bad;
    EXPECT_THROW(backend->create_ray_tracing_pipelines(descs.data(), descs.size(), handles.data()),
                 std::runtime_error);
}

TEST_F(ray_tracing_pipeline_test, pipelines_use_collections_or_their_saved_contents) {
    auto collection_desc = pipeline_desc();
    collection_desc.collection = true;
    collection_desc.has_pipeline_config = false;
    const auto collection = backend->create_ray_tracing_pipeline(collection_desc);
    EXPECT_TRUE(backend->ray_tracing_pipeline(collection).saved_shaders.empty());

    ray_tracing_pipeline_state_desc uses;
    uses.collections = {{collection, 0, nullptr}};
    uses.has_pipeline_config = true;
    uses.max_recursion_depth = 1;
    uses.max_payload_bytes = 16;
    uses.max_attribute_bytes = 8;
    const auto pipeline = backend->create_ray_tracing_pipeline(uses);
    EXPECT_EQ(backend->shader_identifier(pipeline, "rayGen").bytes,
              backend->shader_identifier(collection, "rayGen").bytes);

    backend->flatten_ray_tracing_collections = true;
    const auto saved = backend->create_ray_tracing_pipeline(collection_desc);
    EXPECT_EQ(backend->ray_tracing_pipeline(saved).saved_shaders.size(), 4u);
    EXPECT_EQ(backend->ray_tracing_pipeline(saved).saved_hit_groups.size(), 1u);
    uses.collections = {{saved, 0, nullptr}};
    const platform::d3d12::scoped_call_trace trace;
    const auto flat = backend->create_ray_tracing_pipeline(uses);
    const auto calls = platform::d3d12::call_trace();
    // The collection's library and hit group, not the collection itself.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ID3D12Device5::CreateStateObject(5 subobjects, 5 exports)"),
              calls.end());
    EXPECT_FALSE(zero(backend->shader_identifier(flat, "hit_group")));
}

}  // namespace

namespace {

class acceleration_structure_test : public vq_gfx::dx12::testing::backend_test {
protected:
    acceleration_structure_test() { make_backend(); }
};

TEST_F(acceleration_structure_test, structures_are_sized_by_the_device_and_built_from_their_records) {
    using namespace vq_gfx;
    constexpr resource_state input = resource_state::acceleration_structure_build | resource_state::read;
    const auto vertices = backend->create_buffer(resource_memory::device, input, {36 * 4, 0}, {});
    const auto indices = backend->create_buffer(resource_memory::device, input, {12 * 2, 0}, {});
    bottom_level_geometry_desc geometry;
    geometry.index_buffer = indices;
    geometry.index_format = resource_format::r16_uint;
    geometry.vertex_buffer = vertices;
    geometry.vertex_format = resource_format::r32g32b32_sfloat;
    geometry.vertex_stride = 12;
    geometry.triangle_count = 4;
    geometry.vertex_count = 12;
    const auto bottom = backend->create_bottom_level_acceleration_structure(geometry, 0, 0);
    // 4 triangles: 64 x 4 + 256 bytes, scratch half of that rounded to 256.
    EXPECT_EQ(backend->native(bottom)->GetDesc().Width, 512u);
    EXPECT_EQ(backend->acceleration_structure_scratch_size(bottom), 256u);
    const auto& record = *backend->bottom_level_structure(bottom);
    EXPECT_EQ(record.geometry[0].Triangles.IndexCount, 12u);
    EXPECT_EQ(record.geometry[0].Flags, D3D12_RAYTRACING_GEOMETRY_FLAG_OPAQUE);

    const auto top = backend->create_top_level_acceleration_structure(2, 0, 0);
    EXPECT_EQ(backend->acceleration_structure_scratch_size(top), 256u);
    EXPECT_NE(vq_gfx::dx12::testing::error_of([&] { backend->acceleration_structure_scratch_size(vertices); })
                  .find("holds no acceleration structure"),
              std::string::npos);
    const auto scratch = backend->create_buffer(resource_memory::device, resource_state::compute_shader |
                                                    resource_state::shader_write, {1024, 0}, {});
    const auto instances = backend->create_buffer(resource_memory::upload, resource_state::none, {128, 0}, {});
    const auto post = backend->create_buffer(resource_memory::device, resource_state::compute_shader |
                                                 resource_state::shader_write, {64, 0}, {});

    auto* pool = backend->work_manager()->create_pool(*backend->universal_queue(), 1, 0, false);
    auto* buffer = pool->acquire_command_buffer(0);
    // A top level needs its instance buffer first.
    EXPECT_NE(vq_gfx::dx12::testing::error_of([&] {
                  buffer->build_acceleration_structure(top, scratch, 0, buffer_handle(), 0, 0, buffer_handle());
              }).find("no instance buffer"),
              std::string::npos);
    backend->set_instance_buffer_address(top, 0, instances);
    EXPECT_EQ(backend->top_level_structure(top)->instance_buffer, instances.value);
    const platform::d3d12::scoped_call_trace trace;
    buffer->build_acceleration_structure(bottom, scratch, 0, post, 8, acceleration_structure_build::allow_update,
                                         buffer_handle());
    buffer->build_acceleration_structure(top, scratch, 512, buffer_handle(), 0, 0, buffer_handle());
    buffer->close();
    const auto calls = platform::d3d12::call_trace();
    const auto builds = std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.rfind("ID3D12GraphicsCommandList::BuildRaytracingAccelerationStructure", 0) == 0;
    });
    EXPECT_EQ(builds, 2);
    for (const auto& c : calls) EXPECT_EQ(c.find("invalid"), std::string::npos) << c;
}

}  // namespace

namespace {

TEST_F(ray_tracing_pipeline_test, local_layouts_make_local_root_signatures_associated_with_their_shaders) {
    using namespace vq_gfx;
    using namespace vq_gfx::dx12;
    dx_shader_reflection reflection;
    add_binding(reflection.bindings, binding_point(vq_std::hashed_name("Record")), 1, 0, 0, 0);
    add_binding(reflection.bindings, binding_point(vq_std::hashed_name("Pushed")), 1, 1, 0, 0);
    for (const char* name : {"Record", "Pushed"})
        reflection.bindings.buffers[{vq_std::hashed_name(name), 0}] = {11, 1, 40, 256, 256};
    backend->shader_reflections().push_back(std::move(reflection));
    binding_layout_desc layout_desc;
    layout_desc.shaders = {backend->shader_reflections().size() - 1};
    binding_desc record;
    record.point = binding_point(vq_std::hashed_name("Record"));
    binding_desc pushed = record;
    pushed.point = binding_point(vq_std::hashed_name("Pushed"));
    layout_desc.sets = {{"local", {record, pushed}, -1}};
    const auto layout = backend->create_binding_layout(layout_desc);

    local_binding_layout_desc local;
    local.local_buffers = {vq_std::hashed_name("Record")};
    local.root_constants_name = vq_std::hashed_name("Pushed");
    local.root_constant_count = 4;
    local.layout = layout;
    const auto handle = backend->create_local_binding_layout(local);
    const auto decoded = platform::d3d12::decode(backend->local_root_signature(handle));
    EXPECT_NE(decoded.flags & D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE, 0u);
    ASSERT_EQ(decoded.parameters.size(), 2u);
    EXPECT_EQ(decoded.parameters[0].type, D3D12_ROOT_PARAMETER_TYPE_CBV);
    EXPECT_EQ(decoded.parameters[0].register_space, 1u);
    EXPECT_EQ(decoded.parameters[1].type, D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS);
    EXPECT_EQ(decoded.parameters[1].shader_register, 1u);
    EXPECT_EQ(decoded.parameters[1].value_count, 4u);
    const auto& buffers = backend->binding_layout(layout).layout().bindings.buffers;
    EXPECT_EQ(buffers.at({vq_std::hashed_name("Record"), 0}).buffer_kind, 12u);
    EXPECT_EQ(buffers.at({vq_std::hashed_name("Pushed"), 0}).alignment, 1u);
    EXPECT_EQ(buffers.at({vq_std::hashed_name("Pushed"), 0}).aligned_element_size, 40u);

    local_binding_layout_desc unknown = local;
    unknown.local_buffers = {vq_std::hashed_name("Nowhere")};
    EXPECT_NE(vq_gfx::dx12::testing::error_of([&] { backend->create_local_binding_layout(unknown); })
                  .find("Local binding 'Nowhere' is not in the binding layout"),
              std::string::npos);

    auto desc = pipeline_desc();
    desc.shaders[0].local_layout = handle;
    desc.shaders[1].local_layout = handle;
    const platform::d3d12::scoped_call_trace trace;
    const auto pipeline = backend->create_ray_tracing_pipeline(desc);
    const auto calls = platform::d3d12::call_trace();
    // The five of before, the local root signature and its association.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ID3D12Device5::CreateStateObject(7 subobjects, 5 exports)"),
              calls.end());
    EXPECT_FALSE(zero(backend->shader_identifier(pipeline, "rayGen")));
}

}  // namespace
