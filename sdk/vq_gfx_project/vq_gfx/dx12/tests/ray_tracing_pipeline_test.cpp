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
