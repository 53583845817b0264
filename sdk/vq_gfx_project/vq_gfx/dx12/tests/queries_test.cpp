// Query heaps and their read-back, the feature record asked of the device
// once, format support and the native dispatch-rays record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/machine.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/backend_fixture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using namespace vq_gfx::dx12::testing;

constexpr std::int64_t e_fail = static_cast<std::int32_t>(0x80004005);

class queries_test : public backend_test {
protected:
    std::uint64_t size_of(buffer_handle buffer) { return backend->native(buffer)->GetDesc().Width; }

    void write(buffer_handle buffer, const void* data, std::size_t size) {
        std::memcpy(backend->map(buffer), data, size);
        backend->unmap(buffer);
    }
};

TEST_F(queries_test, timestamps_read_as_milliseconds_of_the_queue_clock) {
    platform::machine_description machine = platform::machine();
    machine.d3d12_timestamp_frequency = 1000000;
    const platform::scoped_machine scoped(machine);
    make_backend();
    const auto buffer = backend->create_query_readback_buffer(query_type::timestamp, 4);
    EXPECT_EQ(size_of(buffer), 32u);
    const std::uint64_t ticks[4] = {99, 0, 1500, 2000000};
    write(buffer, ticks, sizeof ticks);
    double ms[3] = {-1, -1, -1};
    backend->read_timestamps(buffer, 1, 3, ms);
    EXPECT_DOUBLE_EQ(ms[0], 0.0);
    EXPECT_DOUBLE_EQ(ms[1], 1.5);
    EXPECT_DOUBLE_EQ(ms[2], 2000.0);
    // A count of 0 only maps.
    backend->read_timestamps(buffer, 0, 0, nullptr);
}

TEST_F(queries_test, statistics_buffers_hold_eleven_counters_per_query_and_occlusion_is_refused) {
    make_backend();
    const auto buffer = backend->create_query_readback_buffer(query_type::pipeline_statistics, 4);
    EXPECT_EQ(size_of(buffer), 352u);
    std::vector<std::uint64_t> counters(44);
    for (std::size_t i = 0; i < counters.size(); ++i) counters[i] = i;
    write(buffer, counters.data(), 352);
    std::vector<std::uint64_t> out(22);
    backend->read_pipeline_statistics(buffer, 2, 2, out.data());
    EXPECT_EQ(out, std::vector<std::uint64_t>(counters.begin() + 22, counters.end()));

    EXPECT_EQ(message_of(error_of([&] { backend->create_query_readback_buffer(query_type::occlusion, 4); })),
              "Invalid query heap type");
}

TEST_F(queries_test, query_heaps_check_their_creation_and_resolve_timestamps_written_on_the_gpu) {
    make_backend();
    platform::inject_fault("ID3D12Device::CreateQueryHeap", e_fail);
    EXPECT_NE(error_of([&] { backend->create_query_heap(query_type::timestamp, 2); }).find("CreateQueryHeap"),
              std::string::npos);
    const auto heap = backend->create_query_heap(query_type::timestamp, 2);
    EXPECT_EQ(heap, 0u);
    const auto readback = backend->create_query_readback_buffer(query_type::timestamp, 2);

    auto* pool = backend->work_manager()->create_pool(*backend->universal_queue(), 1, 0, false);
    auto* buffer = pool->acquire_command_buffer(0);
    buffer->write_timestamp(heap, 0);
    buffer->write_timestamp(heap, 1);
    buffer->resolve_queries(heap, 0, 2, readback, 0);
    buffer->close();
    auto* packet = pool->create_packet(true, false);
    packet->add(buffer);
    packet->submit();
    packet->wait();
    double ms[2] = {};
    backend->read_timestamps(readback, 0, 2, ms);
    EXPECT_GT(ms[0], 0.0);
    EXPECT_GE(ms[1], ms[0]);
}

TEST_F(queries_test, features_are_asked_once_and_follow_the_machine) {
    platform::machine_description machine = platform::machine();
    auto& features = machine.adapters[0].features;
    features.raytracing_tier = 10;
    features.variable_shading_rate_tier = 1;
    features.sampler_feedback_tier = 90;
    features.mesh_shader_tier = 0;
    features.highest_shader_model = 0x64;
    features.wave_lane_count_min = 16;
    const platform::scoped_machine scoped(machine);
    make_backend();
    const platform::d3d12::scoped_call_trace trace;
    const feature_support first = backend->query_feature_support();
    const feature_support second = backend->query_feature_support();
    EXPECT_EQ(first, second);
    const auto calls = platform::d3d12::call_trace();
    EXPECT_EQ(std::count(calls.begin(), calls.end(),
                         std::string("ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS1)")),
              1);
    EXPECT_TRUE(first.variable_rate_shading);
    EXPECT_FALSE(first.variable_rate_shading_tier2_a);
    EXPECT_EQ(first.supported_shading_rates, (std::vector<std::uint32_t>{0, 3, 4, 1}));
    EXPECT_EQ(first.shading_rate_query_state, 2u);
    EXPECT_TRUE(first.sampler_feedback_tier_0_9);
    EXPECT_FALSE(first.sampler_feedback_tier_1_0);
    EXPECT_FALSE(first.mesh_shaders_tier_1);
    EXPECT_FALSE(first.shader_model_6_5);
    EXPECT_EQ(first.min_wave_lane_count, 16u);
    EXPECT_TRUE(first.ray_tracing);
    EXPECT_FALSE(first.ray_tracing_tier_1_1);
    EXPECT_EQ(first.shader_identifier_size, 32u);
    EXPECT_EQ(first.shader_table_alignment, 64u);
    EXPECT_EQ(first.shader_record_alignment, 32u);
}

TEST_F(queries_test, a_failed_shading_rate_query_leaves_shading_off_and_other_failures_throw) {
    make_backend();
    platform::inject_fault("ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS6)", e_fail);
    const feature_support support = backend->query_feature_support();
    EXPECT_FALSE(support.variable_rate_shading);
    EXPECT_TRUE(support.supported_shading_rates.empty());
    EXPECT_EQ(support.shading_rate_query_state, 1u);
    EXPECT_TRUE(support.ray_tracing_tier_1_1);
    EXPECT_TRUE(support.mesh_shaders_tier_1);
    EXPECT_TRUE(support.shader_model_6_5);

    make_backend();
    platform::inject_fault("ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS1)", e_fail);
    EXPECT_NE(error_of([&] { backend->query_feature_support(); }).find("D3D12_FEATURE_D3D12_OPTIONS1"),
              std::string::npos);
}

TEST_F(queries_test, format_support_reads_the_device_answer) {
    make_backend();
    struct row {
        resource_format format;
        std::uint32_t texture;
        std::uint32_t buffer;
    };
    namespace tu = texture_usage;
    namespace bu = buffer_usage;
    const row rows[] = {
        {resource_format::r8g8b8a8_unorm,
         tu::copy_source | tu::copy_destination | tu::shader_resource | tu::unordered_access_read |
             tu::unordered_access_write | tu::fillable | tu::color_target | tu::input_attachment |
             tu::transient_attachment | tu::color_target_blend,
         bu::copy_source | bu::copy_destination | bu::readonly_texel_buffer | bu::vertex | bu::fillable |
             bu::rw_texel_buffer_read | bu::rw_texel_buffer_write},
        {resource_format::d32_sfloat,
         tu::copy_source | tu::copy_destination | tu::shader_resource | tu::depth_stencil_target |
             tu::input_attachment | tu::transient_attachment,
         0},
        {resource_format::bc1_rgba_unorm_block, tu::copy_source | tu::copy_destination | tu::shader_resource, 0},
        {resource_format::undefined, 0,
         bu::copy_source | bu::copy_destination | bu::readonly_texel_buffer | bu::indirect_args |
             bu::constant_buffer | bu::rw_storage_buffer | 0x200},
    };
    for (const row& r : rows) {
        std::uint32_t texture = 99;
        std::uint32_t buffer = 99;
        backend->format_support(r.format, texture, buffer);
        EXPECT_EQ(texture, r.texture) << resource_format_name(r.format);
        EXPECT_EQ(buffer, r.buffer) << resource_format_name(r.format);
    }
    // A format without a native one, and one the machine says is unusable.
    for (std::uint32_t f = 1; f < 256; ++f) {
        if (try_native_format(static_cast<resource_format>(f))) continue;
        std::uint32_t texture = 99;
        std::uint32_t buffer = 99;
        backend->format_support(static_cast<resource_format>(f), texture, buffer);
        EXPECT_EQ(texture + buffer, 0u);
        break;
    }
    platform::machine_description machine = platform::machine();
    machine.adapters[0].features.d3d12_format_support = {{DXGI_FORMAT_R8G8B8A8_UNORM, 0, 0}};
    const platform::scoped_machine scoped(machine);
    make_backend();
    std::uint32_t texture = 99;
    std::uint32_t buffer = 99;
    backend->format_support(resource_format::r8g8b8a8_unorm, texture, buffer);
    EXPECT_EQ(texture + buffer, 0u);
}

TEST_F(queries_test, dispatch_descriptions_resolve_tables_and_zero_the_absent_ones) {
    make_backend();
    const auto table = backend->create_buffer(resource_memory::upload, resource_state::none, {4096, 0}, {});
    dispatch_rays_description d;
    d.ray_generation = {table.value, 64, 999, 64};
    d.hit_group = {table.value, 256, 32, 96};
    d.width = 8;
    d.height = 4;
    d.depth = 1;
    const auto bytes = backend->dispatch_rays_desc(d);
    ASSERT_EQ(bytes.size(), 104u);
    D3D12_DISPATCH_RAYS_DESC native;
    std::memcpy(&native, bytes.data(), sizeof native);
    const auto base = backend->gpu_address(table);
    EXPECT_EQ(native.RayGenerationShaderRecord.StartAddress, base + 64);
    EXPECT_EQ(native.RayGenerationShaderRecord.SizeInBytes, 64u);
    EXPECT_EQ(native.MissShaderTable.StartAddress, 0u);
    EXPECT_EQ(native.MissShaderTable.SizeInBytes, 0u);
    EXPECT_EQ(native.MissShaderTable.StrideInBytes, 0u);
    EXPECT_EQ(native.HitGroupTable.StartAddress, base + 256);
    EXPECT_EQ(native.HitGroupTable.SizeInBytes, 96u);
    EXPECT_EQ(native.HitGroupTable.StrideInBytes, 32u);
    EXPECT_EQ(native.Width, 8u);
    EXPECT_EQ(native.Height, 4u);
    EXPECT_EQ(backend->instance_desc_size(), 64u);
}

}  // namespace

namespace {

TEST_F(queries_test, shared_textures_give_a_handle_another_device_opens) {
    make_backend();
    texture_desc desc(resource_format::r8g8b8a8_unorm, texture_usage::color_target, 4, 4);
    const auto shared = backend->create_texture(resource_memory::shared_device, resource_state::none, desc, nullptr);
    const auto plain = backend->create_texture(resource_memory::device, resource_state::none, desc, nullptr);
    HANDLE handle = backend->get_shared_texture_handle(shared);
    ASSERT_NE(handle, nullptr);
    vq_platform::com_ptr<ID3D12Device> other;
    ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(other.receive())), S_OK);
    vq_platform::com_ptr<ID3D12Resource> opened;
    EXPECT_EQ(other->OpenSharedHandle(handle, IID_PPV_ARGS(opened.receive())), S_OK);
    CloseHandle(handle);
    EXPECT_NE(error_of([&] { backend->get_shared_texture_handle(plain); }).find("CreateSharedHandle"),
              std::string::npos);
}

}  // namespace
