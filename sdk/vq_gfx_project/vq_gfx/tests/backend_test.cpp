#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/tests/logic_error_text.hpp"
#include "sdk/vq_gfx_project/vq_gfx/tests/recording_backend.hpp"
#include "sdk/vq_shared/tests/error_text.hpp"

namespace {

using namespace vq_gfx;
using vq_gfx::testing::logic_error_of;
using vq_gfx::testing::recording_backend;
using vq_gfx::testing::recording_queue;
using vq_shared::testing::error_of;

// The interface itself, with nothing overridden.
class bare_backend : public backend {};

TEST(backend, base_answers_of_the_operations_with_defaults) {
    bare_backend base;
    const recording_queue universal(queue_kind::universal);
    const recording_queue copy(queue_kind::copy);
    EXPECT_EQ(base.reserved_count(), 1u);
    EXPECT_FALSE(base.needs_ownership_transition(universal, copy));
    EXPECT_EQ(base.create_direct_file_loading_queue(0), nullptr);
    EXPECT_EQ(base.debug_name(shader_handle(0)), "<not implemented>");
    EXPECT_EQ(base.debug_name(texture_handle(0)), "<not implemented>");
    EXPECT_EQ(base.debug_name(buffer_handle(0)), "<not implemented>");
    EXPECT_EQ(base.debug_name(binding_set_handle(0)), "<not implemented>");
    EXPECT_EQ(base.memory_report(), "not implemented");
    base.reserved_hook();
    base.reserved_hook(42);
}

TEST(backend, base_operations_without_a_body_throw_logic_error) {
    bare_backend base;
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"name", [&] { (void)base.name(); }},
        {"type", [&] { (void)base.type(); }},
        {"work_manager", [&] { base.work_manager(); }},
        {"universal_queue", [&] { base.universal_queue(); }},
        {"compute_queue const", [&] { std::as_const(base).compute_queue(); }},
        {"copy_queue", [&] { base.copy_queue(); }},
        {"create_shader", [&] { base.create_shader(shader_type::pixel, "p", shader_source_bundle("x"), "main"); }},
        {"create_pixel_shader", [&] { base.create_pixel_shader("p", "x", "main"); }},
        {"create_buffer", [&] { base.create_buffer(resource_memory::device, resource_state::none, {}, {}); }},
        {"create_texture", [&] { base.create_texture(resource_memory::device, resource_state::none, {}, nullptr); }},
        {"is_valid", [&] { (void)base.is_valid(buffer_handle(0)); }},
        {"set_debug_name", [&] { base.set_debug_name(texture_handle(0), "t"); }},
        {"map", [&] { base.map(buffer_handle(0)); }},
        {"read_buffer", [&] { base.read_buffer(buffer_handle(0), resource_state::none, 0, 4); }},
        {"find_binding", [&] { (void)base.find_binding("b", binding_layout_handle(0)); }},
        {"buffer_layout_rule", [&] { (void)base.buffer_layout_rule(shader_resource_type::constant_buffer); }},
        {"create_binding_layout", [&] { base.create_binding_layout({}); }},
        {"create_binding_set with contents",
         [&] { base.create_binding_set(binding_layout_handle(0), "s", binding_set_contents{}); }},
        {"create_framebuffer_blueprint", [&] { base.create_framebuffer_blueprint({}); }},
        {"unimplemented_operation", [&] { base.unimplemented_operation(); }},
        {"unimplemented_operation (value)", [&] { base.unimplemented_operation(1); }},
        {"create_compute_pipeline",
         [&] { base.create_compute_pipeline(shader_handle(0), binding_layout_handle(0)); }},
        {"create_ray_tracing_pipeline", [&] { base.create_ray_tracing_pipeline({}); }},
        {"shader_identifier", [&] { base.shader_identifier(0, "RayGen"); }},
        {"instance_desc_size", [&] { (void)base.instance_desc_size(); }},
        {"query_feature_support", [&] { base.query_feature_support(); }},
        {"create_query_heap", [&] { base.create_query_heap(query_type::timestamp, 4); }},
        {"find_supported_format", [&] { (void)base.find_supported_format({resource_format::r8_unorm}, 4); }},
    };
    for (const auto& [what, operation] : operations) EXPECT_EQ(logic_error_of(operation), "not implemented") << what;
}

TEST(backend, shader_conveniences_pass_the_stage_type_and_empty_extras) {
    recording_backend backend;
    shader_source_bundle bundle("float4 main() : SV_Target { return 0; }");
    bundle.set_glsl("void main() {}");
    struct convenience_case {
        shader_type type;
        std::function<shader_handle(const shader_source_bundle&)> from_bundle;
        std::function<shader_handle(const std::string&)> from_text;
    };
    const convenience_case cases[] = {
        {shader_type::vertex, [&](const auto& b) { return backend.create_vertex_shader("n", b, "main"); },
         [&](const auto& t) { return backend.create_vertex_shader("n", t, "main"); }},
        {shader_type::geometry, [&](const auto& b) { return backend.create_geometry_shader("n", b, "main"); },
         [&](const auto& t) { return backend.create_geometry_shader("n", t, "main"); }},
        {shader_type::domain, [&](const auto& b) { return backend.create_domain_shader("n", b, "main"); },
         [&](const auto& t) { return backend.create_domain_shader("n", t, "main"); }},
        {shader_type::hull, [&](const auto& b) { return backend.create_hull_shader("n", b, "main"); },
         [&](const auto& t) { return backend.create_hull_shader("n", t, "main"); }},
        {shader_type::pixel, [&](const auto& b) { return backend.create_pixel_shader("n", b, "main"); },
         [&](const auto& t) { return backend.create_pixel_shader("n", t, "main"); }},
        {shader_type::compute, [&](const auto& b) { return backend.create_compute_shader("n", b, "main", 0, 0, 0); },
         [&](const auto& t) { return backend.create_compute_shader("n", t, "main", 0, 0, 0); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.type));
        const shader_handle from_bundle = test.from_bundle(bundle);
        const shader_handle from_text = test.from_text("hlsl text");
        for (const shader_handle handle : {from_bundle, from_text}) {
            const auto& call = backend.shader_calls.at(handle.value);
            EXPECT_EQ(call.type, test.type);
            EXPECT_EQ(call.name, "n");
            EXPECT_EQ(call.entry_point, "main");
            EXPECT_TRUE(call.exports.empty());
            EXPECT_EQ(call.layout, nullptr);
            EXPECT_EQ(call.values, (std::vector<std::uint32_t>{0, 0, 0}));
        }
        // The bundle is passed whole; text becomes an HLSL-only bundle.
        EXPECT_TRUE(backend.shader_calls[from_bundle.value].source.has_glsl());
        const auto& text_source = backend.shader_calls[from_text.value].source;
        EXPECT_EQ(text_source.languages, shader_source_bundle::hlsl_bit);
        EXPECT_EQ(text_source.hlsl, "hlsl text");
    }

    backend.create_compute_shader("c", "text", "cs", 8, 4, 2);
    EXPECT_EQ(backend.shader_calls.back().values, (std::vector<std::uint32_t>{8, 4, 2}));

    const binding_layout_desc layout;
    backend.create_shader(shader_type::library, "lib", bundle, "", &layout);
    EXPECT_EQ(backend.shader_calls.back().layout, &layout);
    EXPECT_EQ(backend.shader_calls.back().type, shader_type::library);
}

TEST(backend, create_binding_set_with_contents_creates_then_updates) {
    recording_backend backend;
    binding_set_contents contents;
    contents.set_texture("T", texture_handle(1), texture_view{});
    backend.create_binding_set(binding_layout_handle(5), "first");
    const binding_set_handle set = backend.create_binding_set(binding_layout_handle(5), "Material", contents);
    EXPECT_EQ(set.value, 1u);
    EXPECT_EQ(backend.log, (std::vector<std::string>{"create_binding_set 5 first", "create_binding_set 5 Material",
                                                     "update_binding_set 1 1"}));
}

TEST(backend, create_ray_tracing_pipelines_creates_one_per_description_in_order) {
    recording_backend backend;
    backend.create_ray_tracing_pipelines(nullptr, 0, nullptr);
    EXPECT_TRUE(backend.log.empty());

    std::vector<ray_tracing_pipeline_state_desc> descs(3);
    for (std::size_t i = 0; i < descs.size(); ++i) descs[i].max_recursion_depth = static_cast<std::uint32_t>(i + 1);
    std::vector<ray_tracing_pipeline_handle> handles(3, no_handle);
    backend.create_ray_tracing_pipelines(descs.data(), descs.size(), handles.data());
    EXPECT_EQ(handles, (std::vector<ray_tracing_pipeline_handle>{100, 101, 102}));
    EXPECT_EQ(backend.log,
              (std::vector<std::string>{"create_ray_tracing_pipeline 1", "create_ray_tracing_pipeline 2",
                                        "create_ray_tracing_pipeline 3"}));
}

TEST(backend, find_supported_format_takes_the_first_candidate_with_every_requested_texture_bit) {
    recording_backend backend;
    backend.texture_support = {
        {resource_format::r8g8b8a8_unorm, texture_usage::shader_resource | texture_usage::color_target},
        {resource_format::r16g16b16a16_sfloat,
         texture_usage::shader_resource | texture_usage::color_target | texture_usage::unordered_access_write},
        {resource_format::r32g32b32a32_sfloat,
         texture_usage::shader_resource | texture_usage::color_target | texture_usage::unordered_access_write},
    };
    const std::vector<resource_format> candidates{resource_format::r8g8b8a8_unorm,
                                                  resource_format::r16g16b16a16_sfloat,
                                                  resource_format::r32g32b32a32_sfloat};
    const struct {
        std::uint32_t usage;
        resource_format expected;
    } cases[] = {
        {0, resource_format::r8g8b8a8_unorm},
        {texture_usage::color_target, resource_format::r8g8b8a8_unorm},
        {texture_usage::color_target | texture_usage::unordered_access_write, resource_format::r16g16b16a16_sfloat},
    };
    for (const auto& test : cases)
        EXPECT_EQ(backend.find_supported_format(candidates, test.usage), test.expected) << test.usage;

    // Candidates after the chosen one are not asked.
    backend.format_support_calls = 0;
    (void)backend.find_supported_format(candidates, texture_usage::unordered_access_write);
    EXPECT_EQ(backend.format_support_calls, 2);
}

TEST(backend, find_supported_format_names_the_requested_flags_when_nothing_qualifies) {
    recording_backend backend;
    backend.texture_support = {{resource_format::r8_unorm, texture_usage::shader_resource}};
    const struct {
        std::vector<resource_format> candidates;
        std::uint32_t usage;
        const char* text;
    } cases[] = {
        {{}, 4, "None of the given formats is supported with the usage flags 4 (texture), 0 (buffer)"},
        {{}, 0, "None of the given formats is supported with the usage flags 0 (texture), 0 (buffer)"},
        {{resource_format::r8_unorm, resource_format::r8_snorm},
         texture_usage::shader_resource | texture_usage::depth_stencil_target,
         "None of the given formats is supported with the usage flags 68 (texture), 0 (buffer)"},
    };
    for (const auto& test : cases) {
        backend.format_support_calls = 0;
        EXPECT_EQ(error_of([&] { (void)backend.find_supported_format(test.candidates, test.usage); }), test.text);
        EXPECT_EQ(backend.format_support_calls, static_cast<int>(test.candidates.size()));
    }
}

texture_barrier texture_transition(std::uint64_t texture, resource_state before, resource_state after) {
    texture_barrier barrier;
    barrier.texture = texture_handle(texture);
    barrier.before = before;
    barrier.after = after;
    return barrier;
}

buffer_barrier buffer_transition(std::uint64_t buffer, resource_state before, resource_state after) {
    buffer_barrier barrier;
    barrier.buffer = buffer_handle(buffer);
    barrier.before = before;
    barrier.after = after;
    return barrier;
}

TEST(backend, describe_barrier_dumps_texture_then_buffer_transitions) {
    const bare_backend base;
    EXPECT_EQ(base.describe_barrier(pipeline_barrier{}, nullptr, nullptr), "Texture barriers:\nBuffer barriers:\n");

    const auto cs_read = resource_state::compute_shader | resource_state::read;
    const auto ps_shader_read = resource_state::pixel_shader | resource_state::shader_read;
    const texture_barrier textures[] = {texture_transition(7, cs_read, ps_shader_read)};
    buffer_barrier handed_over = buffer_transition(3, resource_state::transfer | resource_state::write,
                                                   resource_state::compute_shader | resource_state::shader_read);
    handed_over.ownership_transition = true;
    const buffer_barrier buffers[] = {buffer_transition(2, resource_state::common, resource_state::common),
                                      handed_over};
    const std::uint64_t uavs[] = {9};
    pipeline_barrier barrier;
    barrier.texture_barrier_count = 1;
    barrier.texture_barriers = textures;
    barrier.buffer_barrier_count = 2;
    barrier.buffer_barriers = buffers;
    barrier.unordered_access_barrier_count = 1;
    barrier.unordered_access_barriers = uavs;

    EXPECT_EQ(base.describe_barrier(barrier, nullptr, nullptr),
              "Texture barriers:\n"
              " 7:\n"
              "    CS + R -> PS + SR\n"
              "Buffer barriers:\n"
              " 2:\n"
              "     + COMMON ->  + COMMON\n"
              " 3:\n"
              "    TRANSF + W -> CS + SR\n"
              "    Ownership transition barrier\n");

    const std::string texture_names[] = {"GBuffer albedo"};
    const std::string buffer_names[] = {"Lights", "Clusters"};
    EXPECT_EQ(base.describe_barrier(barrier, texture_names, buffer_names),
              "Texture barriers:\n"
              " GBuffer albedo:\n"
              "    CS + R -> PS + SR\n"
              "Buffer barriers:\n"
              " Lights:\n"
              "     + COMMON ->  + COMMON\n"
              " Clusters:\n"
              "    TRANSF + W -> CS + SR\n"
              "    Ownership transition barrier\n");
}

}  // namespace
