#include <gtest/gtest.h>

#include <algorithm>

#include "engine_d3d11/d3d11/constant_buffer.hpp"
#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/pipeline_bindings.hpp"
#include "engine_d3d11/d3d11/resource_view_manager.hpp"
#include "engine_d3d11/d3d11/tests/factory_fixture.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;

class D3D11PipelineBindings : public factory_fixture {
public:
    void SetUp() override {
        factory_fixture::SetUp();
        texture = factory->texture_2d(target_description());
        other = factory->texture_2d(target_description());
    }
    void TearDown() override {
        bindings.reset();
        bindings.shaders = {};
        texture.reset();
        other.reset();
        factory_fixture::TearDown();
    }
    // The native calls of applying the record and committing.
    std::vector<std::string> apply_and_commit() {
        platform::d3d11::scoped_call_trace trace;
        bindings.apply(immediate());
        immediate().state().commit();
        return platform::d3d11::call_trace();
    }
    std::shared_ptr<render_target_view> target(texture_2d& t) { return t.views()->get_render_target_view(nullptr); }
    std::shared_ptr<unordered_access_view> uav(texture_2d& t) { return t.views()->get_unordered_access_view(nullptr); }
    std::shared_ptr<shader_resource_view> srv(texture_2d& t) { return t.views()->get_shader_resource_view(nullptr); }
    D3D11_SAMPLER_DESC sampler_description(UINT anisotropy) const {
        return {D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP,
                D3D11_TEXTURE_ADDRESS_CLAMP, 0.0f, anisotropy, D3D11_COMPARISON_NEVER, {1, 1, 1, 1}, 0.0f, 1.0f};
    }

    pipeline_bindings bindings;
    std::shared_ptr<texture_2d> texture;
    std::shared_ptr<texture_2d> other;
};

std::string call(const std::string& name, const std::string& arguments) {
    return "ID3D11DeviceContext::" + name + "(" + arguments + ")";
}

std::string lines(const std::vector<std::string>& trace) {
    std::string text;
    for (const auto& l : trace) text += l + "\n";
    return text;
}

bool has(const std::vector<std::string>& trace, const std::string& line) {
    return std::find(trace.begin(), trace.end(), line) != trace.end();
}

bool has_prefix(const std::vector<std::string>& trace, const std::string& prefix) {
    return std::any_of(trace.begin(), trace.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

TEST_F(D3D11PipelineBindings, AnEmptyRecordBindsNothing) {
    const auto trace = apply_and_commit();
    const auto& cache = immediate().state();
    EXPECT_EQ(cache.index_buffer.buffer.applied, nullptr);
    EXPECT_EQ(cache.index_buffer.format.applied, DXGI_FORMAT_R16_UINT);
    EXPECT_EQ(cache.index_buffer.offset.applied, 0u);
    EXPECT_EQ(cache.topology.applied, D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED);
    EXPECT_EQ(cache.vertex_buffers.applied_range().count, 0u);
    EXPECT_EQ(cache.input_layout.applied, nullptr);
    EXPECT_EQ(cache.vertex.shader.applied, nullptr);
    EXPECT_EQ(cache.pixel.shader.applied, nullptr);
    EXPECT_EQ(cache.compute.shader.applied, nullptr);
    EXPECT_EQ(cache.viewports.applied_count, 0u);
    EXPECT_EQ(cache.scissor_rects.applied_count, 0u);
    EXPECT_EQ(cache.output_merger.render_targets.applied_count, 0u);
    EXPECT_EQ(cache.output_merger.depth_stencil_view.applied, nullptr);
    EXPECT_EQ(cache.blend.applied_factor, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(cache.blend.sample_mask.applied, 0xFFFFFFFFu);
    EXPECT_EQ(cache.depth_stencil.reference.applied, 0u);
    // Only the index format differs from a fresh context's state.
    EXPECT_EQ(trace, (std::vector<std::string>{call("IASetIndexBuffer", "null, 57, 0")})) << lines(trace);
}

TEST_F(D3D11PipelineBindings, RenderTargetsAndPixelUnorderedAccessViewsShareTheOutputSlots) {
    auto& outputs = bindings.outputs;
    const auto t = target(*texture);
    outputs.set_render_target(2, t);
    ASSERT_EQ(outputs.render_targets().size(), 3u);
    EXPECT_EQ(outputs.render_targets()[0], nullptr);
    EXPECT_EQ(outputs.render_targets()[1], nullptr);
    auto trace = apply_and_commit();
    const std::string null = "null";
    const std::string t_text = platform::d3d11::pointer_text(t->native());
    EXPECT_TRUE(has(trace, call("OMSetRenderTargets", "3, [null, null, " + t_text + "], null")))
        << lines(trace);

    // The pixel view drops both targets and takes output slot 0.
    outputs.set_render_target(0, target(*other));
    const auto u = uav(*texture);
    outputs.set_pixel_unordered_access_view(u, 0);
    EXPECT_TRUE(outputs.render_targets().empty());
    ASSERT_EQ(outputs.pixel_unordered_access_views().size(), 1u);
    trace = apply_and_commit();
    const auto& om = immediate().state().output_merger;
    EXPECT_EQ(om.render_targets.applied_count, 0u);
    EXPECT_EQ(om.first_unordered_access_slot.applied, 0u);
    EXPECT_EQ(om.unordered_access_views.applied_count, 1u);
    EXPECT_EQ(om.unordered_access_views.applied[0], u->native());
    EXPECT_EQ(om.initial_counts.applied[0], 0u);
    EXPECT_TRUE(has(trace, call("OMSetRenderTargetsAndUnorderedAccessViews",
                                "0, [], null, 0, 1, [" + platform::d3d11::pointer_text(u->native()) + "], [0]")))
        << lines(trace);

    // A target after it leaves one target and no view: 1 - 1 = 0.
    outputs.set_render_target(0, t);
    trace = apply_and_commit();
    EXPECT_EQ(om.render_targets.applied_count, 1u);
    EXPECT_EQ(om.render_targets.applied[0], t->native());
    EXPECT_EQ(om.first_unordered_access_slot.applied, 1u);
    EXPECT_EQ(om.unordered_access_views.applied_count, 0u);
    EXPECT_TRUE(has(trace, call("OMSetRenderTargets", "1, [" + t_text + "], null")))
        << lines(trace);
}

TEST_F(D3D11PipelineBindings, StagesWithoutResourcesKeepThemButLoseSamplersAndConstantBuffers) {
    const auto view = srv(*texture);
    const auto sampler = factory->sampler_state(sampler_description(1));
    const auto constants = make_basic_constant_buffer(
        factory->device_resources(), constant_list_builder().add(factory->symbol("scale"), 1));
    bindings.shader_resources.set(shader_type::pixel, 0, std::shared_ptr<shader_resource_view>(view));
    bindings.samplers.set(shader_type::pixel, 0, sampler);
    bindings.constant_buffers.set(shader_type::pixel, 0, constants);
    auto trace = apply_and_commit();
    const auto& pixel = immediate().state().pixel;
    EXPECT_EQ(pixel.shader_resources.applied()[0], view->native().get());
    EXPECT_EQ(pixel.samplers.applied()[0], sampler->native());
    EXPECT_EQ(pixel.constant_buffers.applied()[0], constants->buffer()->native().get());

    bindings.reset();
    trace = apply_and_commit();
    EXPECT_EQ(pixel.shader_resources.applied_range().count, 1u) << "views stay bound";
    EXPECT_EQ(pixel.shader_resources.applied()[0], view->native().get());
    EXPECT_EQ(pixel.samplers.applied_range().count, 0u);
    EXPECT_EQ(pixel.constant_buffers.applied_range().count, 0u);
    EXPECT_TRUE(has(trace, call("PSSetSamplers", "0, 1, [null]"))) << lines(trace);
    EXPECT_TRUE(has(trace, call("PSSetConstantBuffers", "0, 1, [null]"))) << lines(trace);
    EXPECT_FALSE(has_prefix(trace, call("PSSetShaderResources", ""))) << lines(trace);

    // Unbinding nulls the views a record holds.
    bindings.shader_resources.set(shader_type::pixel, 1, srv(*other));
    apply_and_commit();
    platform::d3d11::scoped_call_trace unbind_trace;
    bindings.shader_resources.unbind(immediate());
    immediate().state().commit();
    EXPECT_EQ(pixel.shader_resources.applied_range().count, 0u) << lines(platform::d3d11::call_trace());
}

TEST_F(D3D11PipelineBindings, SamplerSlotFiveAloneBindsSixSlots) {
    const auto sampler = factory->sampler_state(sampler_description(1));
    bindings.samplers.set(shader_type::vertex, 5, sampler);
    const auto& s = bindings.samplers.stage(shader_type::vertex);
    EXPECT_EQ(s.first, 0u);
    EXPECT_EQ(s.count, 6u);
    const auto trace = apply_and_commit();
    const std::string p = platform::d3d11::pointer_text(sampler->native());
    EXPECT_TRUE(has(trace, call("VSSetSamplers", "5, 1, [" + p + "]")) ||
                has(trace, call("VSSetSamplers", "0, 6, [null, null, null, null, null, " + p + "]")))
        << lines(trace);
    EXPECT_EQ(immediate().state().vertex.samplers.applied()[5], sampler->native());
}

TEST_F(D3D11PipelineBindings, ResetKeepsTheShadersAndRestoresTheRest) {
    bindings.blend_factor = {0.5f, 0.5f, 0.5f, 0.5f};
    bindings.sample_mask = 1;
    bindings.stencil_reference = 3;
    bindings.rasterizer_state = factory->states().rasterizer_cull_none();
    bindings.viewports.set(1, D3D11_VIEWPORT{0, 0, 4, 4, 0, 1});
    bindings.index_buffer = std::make_shared<basic_index_buffer>(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    apply_and_commit();
    const auto& cache = immediate().state();
    EXPECT_EQ(cache.viewports.applied_count, 2u);
    EXPECT_EQ(cache.topology.applied, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    EXPECT_EQ(cache.rasterizer.applied, factory->states().rasterizer_cull_none()->native());

    bindings.reset();
    EXPECT_EQ(bindings.blend_factor, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(bindings.sample_mask, 0xFFFFFFFFu);
    EXPECT_EQ(bindings.stencil_reference, 0u);
    EXPECT_EQ(bindings.rasterizer_state, nullptr);
    EXPECT_TRUE(bindings.viewports.viewports().empty());
    EXPECT_EQ(bindings.index_buffer, nullptr);
    apply_and_commit();
    EXPECT_EQ(cache.viewports.applied_count, 0u);
    EXPECT_EQ(cache.topology.applied, D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED);
    EXPECT_EQ(cache.rasterizer.applied, nullptr);
}

TEST_F(D3D11PipelineBindings, SlotsPastTheInlineListsThrow) {
    const auto t = target(*texture);
    const auto sampler = factory->sampler_state(sampler_description(1));
    EXPECT_THROW(bindings.outputs.set_render_target(8, t), d3d11_error);
    EXPECT_THROW(bindings.outputs.set_compute_unordered_access_view(8, uav(*texture), 0), d3d11_error);
    EXPECT_THROW(bindings.viewports.set(16, D3D11_VIEWPORT{}), d3d11_error);
    EXPECT_THROW(bindings.shader_resources.set(shader_type::pixel, 16, srv(*texture)), d3d11_error);
    EXPECT_THROW(bindings.constant_buffers.set(shader_type::vertex, 14, nullptr), d3d11_error);
    EXPECT_THROW(bindings.samplers.set(shader_type::compute, 16, sampler), d3d11_error);
    // The last slots are fine, and nothing was bound by the refusals.
    bindings.outputs.set_render_target(7, t);
    bindings.shader_resources.set(shader_type::pixel, 15, srv(*texture));
    bindings.constant_buffers.set(shader_type::vertex, 13, nullptr);
    bindings.samplers.set(shader_type::compute, 15, sampler);
    EXPECT_EQ(bindings.outputs.render_targets().size(), 8u);
    EXPECT_TRUE(bindings.outputs.compute_unordered_access_views().empty());
    EXPECT_EQ(bindings.samplers.stage(shader_type::compute).count, 16u);
}

TEST_F(D3D11PipelineBindings, ComputeViewsAndStreamOutputReachTheCache) {
    const auto view = uav(*texture);
    bindings.outputs.set_compute_unordered_access_view(1, view, 0xFFFFFFFFu);
    const auto so = make_basic_buffer(factory->device_resources(),
                                      D3D11_BUFFER_DESC{64, D3D11_USAGE_DEFAULT, D3D11_BIND_STREAM_OUTPUT, 0, 0, 0});
    bindings.outputs.set_stream_output_target(so, 16);
    apply_and_commit();
    const auto& cache = immediate().state();
    EXPECT_EQ(cache.compute_unordered_access_views.applied()[1], view->native());
    EXPECT_EQ(cache.compute_initial_counts.applied()[1], 0xFFFFFFFFu);
    EXPECT_EQ(cache.stream_output.targets.applied_count, 1u);
    EXPECT_EQ(cache.stream_output.targets.applied[0], so->native().get());
    EXPECT_EQ(cache.stream_output.offsets.applied[0], 16u);

    output_bindings copy;
    copy = bindings.outputs;
    EXPECT_EQ(copy.compute_unordered_access_views().size(), 2u);
    EXPECT_EQ(copy.stream_output_targets().front(), so);
}

}  // namespace
