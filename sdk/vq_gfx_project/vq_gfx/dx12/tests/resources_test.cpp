// Buffers and textures: native descriptions and creation states, initial
// data that reaches the GPU, clear descriptors, and the memory statistics
// and descriptor-cache entries that creation and destruction keep.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/backend_fixture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using namespace vq_gfx::dx12::testing;

class resources_test : public backend_test {
protected:
    resources_test() { make_backend(); }

    const memory_statistic& stat(memory_category category) const { return backend->statistic(category); }
};

TEST_F(resources_test, buffers_start_in_the_state_of_their_heap) {
    struct row {
        resource_memory memory;
        resource_state initial;
        D3D12_RESOURCE_STATES expected;
    };
    const row rows[] = {
        {resource_memory::upload, resource_state::shader_read, D3D12_RESOURCE_STATE_GENERIC_READ},
        {resource_memory::upload, resource_state::acceleration_structure_read, D3D12_RESOURCE_STATE_GENERIC_READ},
        {resource_memory::device, resource_state::acceleration_structure_read,
         D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE},
        {resource_memory::device, resource_state::shader_read, D3D12_RESOURCE_STATE_COMMON},
        // Read-back heaps take nothing but the copy destination.
        {resource_memory::readback, resource_state::none, D3D12_RESOURCE_STATE_COPY_DEST},
    };
    for (const auto& r : rows) {
        const auto buffer = backend->create_buffer(r.memory, r.initial, {256, buffer_usage::fillable}, {});
        EXPECT_EQ(platform::d3d12::tracked_state(backend->native(buffer)), r.expected)
            << static_cast<int>(r.memory);
        EXPECT_TRUE(backend->native(buffer)->GetDesc().Flags & D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS);
    }
    const auto plain = backend->create_buffer(resource_memory::device, resource_state::none, {256, 0}, {});
    EXPECT_EQ(backend->native(plain)->GetDesc().Flags, D3D12_RESOURCE_FLAG_NONE);
}

TEST_F(resources_test, a_sampled_depth_texture_is_typeless_with_a_typed_clear_value) {
    struct row {
        resource_format format;
        DXGI_FORMAT created;
        DXGI_FORMAT clear;
    };
    const row rows[] = {
        {resource_format::d32_sfloat, DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_D32_FLOAT},
        {resource_format::d16_unorm, DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_D16_UNORM},
    };
    for (const auto& r : rows) {
        texture_desc desc(r.format, texture_usage::depth_stencil_target | texture_usage::shader_resource, 64, 64);
        desc.clear_depth = 0.5f;
        const auto texture = backend->create_texture(resource_memory::device, resource_state::none, desc, nullptr);
        ID3D12Resource* native = backend->native(texture);
        EXPECT_EQ(native->GetDesc().Format, r.created);
        EXPECT_TRUE(native->GetDesc().Flags & D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL);
        const auto clear = platform::d3d12::optimized_clear_value(native);
        ASSERT_TRUE(clear);
        EXPECT_EQ(clear->Format, r.clear);
        EXPECT_EQ(clear->DepthStencil.Depth, 0.5f);
    }
    // Depth only (not sampled) keeps the depth format.
    const auto depth = backend->create_texture(
        resource_memory::device, resource_state::none,
        texture_desc(resource_format::d32_sfloat, texture_usage::depth_stencil_target, 8, 8), nullptr);
    EXPECT_EQ(backend->native(depth)->GetDesc().Format, DXGI_FORMAT_D32_FLOAT);
}

TEST_F(resources_test, array_and_depth_sizes_follow_the_larger_of_the_two) {
    struct row {
        vq_gfx::texture_dimension dimension;
        std::uint32_t depth;
        std::uint32_t layers;
        UINT16 expected;
    };
    const row rows[] = {
        {vq_gfx::texture_dimension::texture_2d, 1, 0, 1},
        {vq_gfx::texture_dimension::texture_2d, 0, 6, 6},
        {vq_gfx::texture_dimension::texture_3d, 8, 1, 8},
    };
    for (const auto& r : rows) {
        texture_desc desc(resource_format::r8g8b8a8_unorm, texture_usage::shader_resource, 16, 16);
        desc.dimension = r.dimension;
        desc.depth = r.depth;
        desc.array_layers = r.layers;
        const auto texture = backend->create_texture(resource_memory::device, resource_state::none, desc, nullptr);
        EXPECT_EQ(backend->native(texture)->GetDesc().DepthOrArraySize, r.expected);
    }
}

TEST_F(resources_test, initial_data_reads_back_byte_equal) {
    std::vector<std::uint8_t> bytes(1000);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{3});
    const auto buffer = backend->create_buffer(resource_memory::device, resource_state::none,
                                               {1024, buffer_usage::copy_source}, {bytes.data(), bytes.size()});
    const auto back = backend->read_buffer(buffer, resource_state::none, 0, bytes.size());
    EXPECT_EQ(back, bytes);

    const auto upload = backend->create_buffer(resource_memory::upload, resource_state::none, {1000, 0},
                                               {bytes.data(), bytes.size()});
    const auto* mapped = static_cast<const std::uint8_t*>(backend->map(upload));
    EXPECT_EQ(std::vector<std::uint8_t>(mapped, mapped + bytes.size()), bytes);
    backend->unmap(upload);

    // Three mips of an 8x8 RGBA8 texture, each with its own pattern.
    texture_desc desc(resource_format::r8g8b8a8_unorm, texture_usage::shader_resource, 8, 8);
    desc.mip_levels = 3;
    std::vector<std::vector<std::uint8_t>> mips;
    std::vector<subresource_data> data;
    for (std::uint32_t mip = 0; mip < 3; ++mip) {
        const std::uint32_t side = 8 >> mip;
        mips.emplace_back(side * side * 4);
        std::iota(mips.back().begin(), mips.back().end(), static_cast<std::uint8_t>(17 * (mip + 1)));
    }
    for (std::uint32_t mip = 0; mip < 3; ++mip) data.push_back({mips[mip].data(), (8u >> mip) * 4});
    const auto texture = backend->create_texture(resource_memory::device, resource_state::none, desc, data.data());
    for (std::uint32_t mip = 0; mip < 3; ++mip) {
        const auto read = backend->read_texture(texture, resource_state::none, mip);
        const std::uint32_t row = (8u >> mip) * 4;
        ASSERT_EQ(read.row_count, 8u >> mip);
        for (std::uint32_t y = 0; y < read.row_count; ++y)
            EXPECT_EQ(std::memcmp(read.bytes.data() + std::size_t{y} * read.row_pitch, mips[mip].data() + y * row,
                                  row),
                      0)
                << "mip " << mip << " row " << y;
    }
}

TEST_F(resources_test, initial_data_larger_than_the_buffer_is_refused) {
    std::vector<std::uint8_t> bytes(512);
    const std::size_t before = backend->resources().size();
    for (const auto memory : {resource_memory::upload, resource_memory::device}) {
        EXPECT_NE(error_of([&] {
                      backend->create_buffer(memory, resource_state::none, {256, 0}, {bytes.data(), bytes.size()});
                  }).find("does not fit a buffer of 256 bytes"),
                  std::string::npos);
    }
    EXPECT_EQ(backend->resources().size(), before);
    // No data pointer or no size: nothing is copied.
    const auto empty = backend->create_buffer(resource_memory::device, resource_state::none, {256, 0},
                                              {bytes.data(), 0});
    EXPECT_TRUE(backend->is_valid(empty));
}

TEST_F(resources_test, failed_creations_and_maps_throw_their_reports_and_add_nothing) {
    struct row {
        const char* fault;
        const char* message;
        bool texture;
    };
    const row rows[] = {
        {"ID3D12Device8::CreateCommittedResource2", "ID3D12Device8::CreateCommittedResource2 (Buffer)", false},
        {"ID3D12Device8::CreateCommittedResource2", "ID3D12Device8::CreateCommittedResource2 (Texture)", true},
    };
    for (const auto& r : rows) {
        platform::inject_fault(r.fault, static_cast<std::int32_t>(0x8007000e));
        const std::string error = error_of([&] {
            if (r.texture)
                backend->create_texture(resource_memory::device, resource_state::none,
                                        texture_desc(resource_format::r8g8b8a8_unorm, 0, 4, 4), nullptr);
            else
                backend->create_buffer(resource_memory::device, resource_state::none, {64, 0}, {});
        });
        EXPECT_EQ(message_of(error), std::string(r.message) + "\n");
        EXPECT_TRUE(backend->resources().empty());
    }
    const auto buffer = backend->create_buffer(resource_memory::upload, resource_state::none, {64, 0}, {});
    platform::inject_fault("ID3D12Resource::Map", static_cast<std::int32_t>(0x887a0005));
    EXPECT_NE(error_of([&] { backend->map(buffer); }).find("Map"), std::string::npos);
    std::uint8_t byte = 1;
    platform::inject_fault("ID3D12Resource::Map", static_cast<std::int32_t>(0x887a0005));
    EXPECT_NE(error_of([&] {
                  backend->create_buffer(resource_memory::upload, resource_state::none, {64, 0}, {&byte, 1});
              }).find("dest->Map(0, &map_range, reinterpret_cast<void**>(&upload_pointer))"),
              std::string::npos);
    EXPECT_EQ(backend->resources().size(), 1u);
}

TEST_F(resources_test, debug_messages_turn_a_creation_into_an_error_before_the_resource_is_kept) {
    auto s = settings();
    s.debug_api = true;
    s.debug_error_action = debug_error_action::throw_after_calls;
    make_backend(s);
    std::uint8_t byte = 7;
    backend->device().info_queue->AddMessage(0, D3D12_MESSAGE_SEVERITY_WARNING, 1, "odd heap");
    EXPECT_NE(error_of([&] {
                  backend->create_buffer(resource_memory::upload, resource_state::none, {64, 0}, {&byte, 1});
              }).find("WARNING: odd heap"),
              std::string::npos);
    backend->device().info_queue->AddMessage(0, D3D12_MESSAGE_SEVERITY_ERROR, 1, "bad texture");
    EXPECT_NE(error_of([&] {
                  backend->create_texture(resource_memory::device, resource_state::none,
                                          texture_desc(resource_format::r8g8b8a8_unorm, 0, 4, 4), nullptr);
              }).find("ERROR: bad texture"),
              std::string::npos);
    EXPECT_TRUE(backend->resources().empty());
    EXPECT_EQ(stat(memory_category::uav_buffer).count, 0u);
    EXPECT_TRUE(backend->is_valid(
        backend->create_buffer(resource_memory::upload, resource_state::none, {64, 0}, {&byte, 1})));
}

TEST_F(resources_test, statistics_count_each_category_and_destruction_takes_back_the_same) {
    struct row {
        std::uint32_t usage;
        memory_category category;
    };
    const row rows[] = {
        {buffer_usage::vertex | buffer_usage::index, memory_category::vertex_buffer},
        {buffer_usage::index | buffer_usage::constant_buffer, memory_category::index_buffer},
        {buffer_usage::constant_buffer, memory_category::constant_buffer},
        {buffer_usage::shader_binding_table | buffer_usage::rw_storage_buffer, memory_category::sbt_buffer},
        {buffer_usage::acceleration_structure_storage, memory_category::as_buffer},
        {buffer_usage::rw_storage_buffer, memory_category::uav_buffer},
    };
    for (const auto& r : rows) {
        const auto buffer = backend->create_buffer(resource_memory::device, resource_state::none,
                                                   {3 * 1048576, r.usage}, {});
        EXPECT_EQ(stat(r.category).count, 1u);
        EXPECT_EQ(stat(r.category).requested, 3u * 1048576);
        EXPECT_GE(stat(r.category).allocated, 3u * 1048576);
        // The backend owns its factory here, so it reports the budget.
        const std::string report = backend->memory_report();
        EXPECT_NE(report.find("\n\nQueryVideoMemoryInfo:\nBudget: "), std::string::npos) << report;
        EXPECT_NE(report.find(" MB, CurrentUsage: "), std::string::npos);
        backend->destroy_buffers(1, &buffer);
        // Taken out of the category it was counted in, not a guess.
        EXPECT_EQ(stat(r.category).count, 0u);
        EXPECT_EQ(stat(r.category).requested, 0u);
        EXPECT_EQ(stat(r.category).allocated, 0u);
        EXPECT_FALSE(backend->is_valid(buffer));
        EXPECT_THROW(backend->destroy_buffers(1, &buffer), std::runtime_error);
    }
    const auto target = backend->create_texture(
        resource_memory::device, resource_state::none,
        texture_desc(resource_format::r8g8b8a8_unorm, texture_usage::color_target, 1024, 1024), nullptr);
    EXPECT_EQ(stat(memory_category::render_target).count, 1u);
    EXPECT_EQ(stat(memory_category::render_target).requested, 0u);
    EXPECT_NE(backend->memory_report().find("render_target: 1, 4 MB\n"), std::string::npos);
    EXPECT_NE(backend->memory_report().find("Total: 4 MB\n\nQueryVideoMemoryInfo: Budget: "), std::string::npos);
    backend->destroy_textures(1, &target);
    EXPECT_FALSE(backend->is_valid(target));
}

TEST_F(resources_test, fillable_resources_get_clear_descriptors_that_destruction_drops_from_the_cache) {
    const std::size_t cached = backend->descriptor_cache().entry_count();
    const auto buffer = backend->create_buffer(resource_memory::device, resource_state::none,
                                               {4096, buffer_usage::fillable}, {});
    const auto* pair = backend->buffer_clear_descriptor(buffer);
    ASSERT_NE(pair, nullptr);
    const auto view = platform::d3d12::descriptor_at(pair->cpu_only.cpu);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->uav.Format, DXGI_FORMAT_R32_TYPELESS);
    EXPECT_EQ(view->uav.Buffer.NumElements, 1024u);
    EXPECT_EQ(view->uav.Buffer.Flags, D3D12_BUFFER_UAV_FLAG_RAW);
    EXPECT_TRUE(platform::d3d12::descriptor_at(pair->shader_visible.cpu));

    texture_desc desc(resource_format::r8g8b8a8_unorm, texture_usage::fillable, 16, 16);
    desc.mip_levels = 3;
    const auto texture = backend->create_texture(resource_memory::device, resource_state::none, desc, nullptr);
    const auto* pairs = backend->texture_clear_descriptors(texture);
    ASSERT_NE(pairs, nullptr);
    ASSERT_EQ(pairs->size(), 3u);
    EXPECT_EQ(platform::d3d12::descriptor_at((*pairs)[2].cpu_only.cpu)->uav.Texture2D.MipSlice, 2u);
    EXPECT_GT(backend->descriptor_cache().entry_count(), cached);

    backend->destroy_buffers(1, &buffer);
    backend->destroy_textures(1, &texture);
    EXPECT_EQ(backend->descriptor_cache().entry_count(), cached);
}

}  // namespace
