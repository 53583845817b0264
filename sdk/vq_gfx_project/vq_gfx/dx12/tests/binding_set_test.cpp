// Binding sets over hand-made reflections: ring and static allocation,
// all-elements slots, null descriptors, root views and the refusals.
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_binding_set.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdk/vq_gfx_project/vq_gfx/dx12/tests/backend_fixture.hpp"

namespace {

using namespace vq_gfx;
using namespace vq_gfx::dx12;
using namespace vq_gfx::dx12::testing;
using kind = reflected_binding_kind;

binding_desc bind(const char* name, binding_kind k, std::int32_t index = 0) {
    binding_desc b;
    b.point = binding_point(vq_std::hashed_name(name), index);
    b.kind = k;
    return b;
}

texture_view whole_2d() {
    texture_view v;
    v.format = resource_format::r8g8b8a8_unorm;
    v.dimension = texture_view_dimension::texture_2d;
    v.mip_count = 1;
    v.slice_count = 1;
    return v;
}

class binding_set_test : public backend_test {
protected:
    binding_set_test() { make_backend(); }

    // One shader whose reflection the test writes by hand.
    struct binding {
        const char* name;
        std::int32_t index;
        kind k;
        std::int32_t reg;
        std::uint32_t dimension = 0;
    };
    binding_layout_handle layout(const std::vector<binding>& bindings, const std::vector<binding_set_desc>& sets) {
        dx_shader_reflection reflection;
        for (const binding& b : bindings) {
            add_binding(reflection.bindings, binding_point(vq_std::hashed_name(b.name), b.index), 0, b.reg,
                        static_cast<std::int32_t>(b.k), b.dimension);
            if (b.k == kind::constant_buffer)
                reflection.bindings.buffers[{vq_std::hashed_name(b.name), 0}] = {
                    static_cast<std::uint32_t>(shader_resource_type::constant_buffer), 1, 48, 48, 256};
        }
        backend->shader_reflections().push_back(std::move(reflection));
        binding_layout_desc desc;
        desc.shaders = {backend->shader_reflections().size() - 1};
        desc.sets = sets;
        return backend->create_binding_layout(desc);
    }

    texture_handle texture() {
        texture_desc desc(resource_format::r8g8b8a8_unorm, texture_usage::shader_resource, 4, 4);
        return backend->create_texture(resource_memory::device, resource_state::none, desc, nullptr);
    }

    const dx_binding_set& set(binding_set_handle h) { return backend->binding_set(h); }
    std::uint32_t increment() { return backend->heap(heap_kind::gpu_resources).increment(); }
};

TEST_F(binding_set_test, ring_updates_walk_the_four_rings_and_wrap) {
    const auto l = layout({{"Tex", 0, kind::read_only, 0, 2}}, {{"material", {bind("Tex", binding_kind::texture)}, -1}});
    const auto h = backend->create_binding_set(l, "material");
    const auto tex = texture();
    binding_set_contents contents;
    contents.set_texture(vq_std::hashed_name("Tex"), tex, whole_2d());
    std::vector<std::uint64_t> tables;
    for (int i = 0; i < 5; ++i) {
        backend->update_binding_set(h, contents);
        const auto& arguments = backend->root_arguments(h);
        ASSERT_EQ(arguments.arguments.size(), 1u);
        tables.push_back(arguments.arguments[0].value);
    }
    EXPECT_EQ(tables[4], tables[0]);
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(tables[i], tables[j]) << i << " " << j;
    EXPECT_EQ(set(h).tables[0].current_ring, 0u);
    const auto view = platform::d3d12::descriptor_at(set(h).tables[0].cpu[0]);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(view->resource, backend->native(tex));
}

TEST_F(binding_set_test, a_static_all_elements_slot_takes_every_element_and_the_next_table_follows) {
    const auto l = layout({{"A", 0, kind::read_only, 0, 2}, {"B", -1, kind::read_only, 1, 2}, {"C", 0, kind::read_only, 9, 2}},
                          {{"material",
                            {bind("A", binding_kind::texture), bind("B", binding_kind::texture, -1),
                             bind("C", binding_kind::texture)},
                            -1}});
    const auto tex = texture();
    binding_set_contents contents;
    contents.set_texture(vq_std::hashed_name("A"), tex, whole_2d());
    for (int i = 0; i < 5; ++i) contents.set_texture(vq_std::hashed_name("B"), i, tex, whole_2d());
    contents.set_texture(vq_std::hashed_name("C"), tex, whole_2d());
    const auto first = backend->create_binding_set(l, "material", contents);
    ASSERT_EQ(set(first).tables.size(), 2u);
    EXPECT_EQ(set(first).tables[0].written, 1u + 5u);
    const auto& arguments = backend->root_arguments(first);
    ASSERT_EQ(arguments.arguments.size(), 2u);
    EXPECT_EQ(arguments.arguments[1].value, arguments.arguments[0].value + 6ull * increment());

    // Another static set takes new descriptors after these.
    const auto second = backend->create_binding_set(l, "material", contents);
    EXPECT_EQ(backend->root_arguments(second).arguments[0].value, arguments.arguments[1].value + increment());

    // A ring set reserves one descriptor for the slot: five elements would
    // spill into the next table, so the update is refused naming the slot.
    const auto ring = backend->create_binding_set(l, "material");
    EXPECT_NE(error_of([&] { backend->update_binding_set(ring, contents); })
                  .find("All-elements binding 'B' has 5 elements but its table has room for 1"),
              std::string::npos);
    binding_set_contents one;
    one.set_texture(vq_std::hashed_name("A"), tex, whole_2d());
    one.set_texture(vq_std::hashed_name("B"), 0, tex, whole_2d());
    one.set_texture(vq_std::hashed_name("C"), tex, whole_2d());
    backend->update_binding_set(ring, one);
    EXPECT_EQ(set(ring).tables[0].written, 2u);
}

TEST_F(binding_set_test, null_descriptors_fill_unbound_slots_with_buffer_or_texture_views) {
    const auto l = layout({{"NoDim", 0, kind::read_only, 0, 0}, {"Flat", 0, kind::read_only, 1, 2},
                           {"Rw", 0, kind::read_write, 0, 6}, {"Scene", 0, kind::acceleration_structure, 2, 0}},
                          {{"pass",
                            {bind("NoDim", binding_kind::texture), bind("Flat", binding_kind::texture),
                             bind("Rw", binding_kind::texture), bind("Scene", binding_kind::buffer)},
                            -1}});
    const binding_set_contents nothing(true);
    const auto h = backend->create_binding_set(l, "pass", nothing);
    const auto& table = set(h).tables.at(0);
    ASSERT_EQ(table.desc->slots.size(), 4u);
    EXPECT_EQ(table.written, 4u);
    auto view_at = [&](std::uint32_t slot) {
        return platform::d3d12::descriptor_at({table.cpu[0].ptr + slot * increment()});
    };
    std::uint32_t checked = 0;
    for (std::uint32_t slot = 0; slot < 4; ++slot) {
        const auto& point = table.desc->points[table.desc->slots[slot].first];
        const auto view = view_at(slot);
        if (point.name.text == "NoDim") {
            ASSERT_TRUE(view);
            EXPECT_EQ(view->srv.ViewDimension, D3D12_SRV_DIMENSION_BUFFER);
            EXPECT_EQ(view->srv.Format, DXGI_FORMAT_R8_UINT);
            ++checked;
        } else if (point.name.text == "Flat") {
            ASSERT_TRUE(view);
            EXPECT_EQ(view->srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
            ++checked;
        } else if (point.name.text == "Rw") {
            ASSERT_TRUE(view);
            EXPECT_EQ(view->uav.ViewDimension, D3D12_UAV_DIMENSION_TEXTURE2DARRAY);
            ++checked;
        } else if (point.name.text == "Scene") {
            // Left as it was.
            EXPECT_FALSE(view);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4u);
}

TEST_F(binding_set_test, refusals_name_the_set_the_resource_or_the_sampler) {
    const auto l = layout({{"Tex", 0, kind::read_only, 0, 2}, {"Linear", 0, kind::sampler, 0, 0}},
                          {{"S", {bind("Tex", binding_kind::texture), bind("Linear", binding_kind::sampler)}, -1}});
    EXPECT_EQ(message_of(error_of([&] { backend->create_binding_set(l, "X"); })),
              "Binding set 'X' does not exist in the given binding layout!");
    EXPECT_EQ(message_of(error_of([&] { backend->create_binding_set(l, "S", binding_set_contents(false)); })),
              "Required resource 'Tex' not available in the binding set 'S'!");
    binding_set_contents texture_only(true);
    texture_only.set_texture(vq_std::hashed_name("Tex"), texture(), whole_2d());
    EXPECT_EQ(error_of([&] { backend->create_binding_set(l, "S", texture_only); }), "Unbound samplers not supported");
    texture_only.set_sampler(vq_std::hashed_name("Linear"), sampler_desc{});
    const auto h = backend->create_binding_set(l, "S", texture_only);
    // The sampler table's argument comes last.
    ASSERT_EQ(backend->root_arguments(h).arguments.size(), 2u);
    EXPECT_EQ(backend->root_arguments(h).arguments[1].value,
              backend->heap(heap_kind::gpu_samplers).static_gpu_handle(0).ptr);
}

TEST_F(binding_set_test, root_views_bind_the_first_entry_and_take_dynamic_offsets) {
    const auto l = layout({{"Frame", 0, kind::constant_buffer, 0, 0}, {"Tex", 0, kind::read_only, 0, 2}},
                          {{"frame", {bind("Frame", binding_kind::dynamic_buffer), bind("Tex", binding_kind::texture)},
                            -1}});
    const auto a = backend->create_buffer(resource_memory::upload, resource_state::none, {1024, 0}, {});
    const auto b = backend->create_buffer(resource_memory::upload, resource_state::none, {1024, 0}, {});
    binding_set_contents contents;
    contents.set_buffer(vq_std::hashed_name("Frame"), a, {});
    contents.set_buffer(vq_std::hashed_name("Frame"), b, {});
    contents.set_texture(vq_std::hashed_name("Tex"), texture(), whole_2d());
    const auto h = backend->create_binding_set(l, "frame", contents);
    const auto& arguments = backend->root_arguments(h);
    EXPECT_EQ(arguments.cbv_end, 1u);
    EXPECT_EQ(arguments.uav_end, 1u);
    ASSERT_EQ(arguments.arguments.size(), 2u);
    EXPECT_EQ(arguments.arguments[0].value, backend->gpu_address(a));

    auto* pool = backend->work_manager()->create_pool(*backend->universal_queue(), 1, 0, false);
    auto* buffer = pool->acquire_command_buffer(0);
    const platform::d3d12::scoped_call_trace trace;
    buffer->begin_compute_pass(l);
    const dynamic_offset offsets[2] = {{binding_point(vq_std::hashed_name("Other")), 16},
                                       {binding_point(vq_std::hashed_name("Frame")), 256}};
    buffer->bind_binding_set(h, offsets, 2);
    buffer->end_compute_pass();
    buffer->close();
    const auto calls = platform::d3d12::call_trace();
    const std::string expected = "ID3D12GraphicsCommandList::SetComputeRootConstantBufferView(" +
                                 std::to_string(arguments.arguments[0].root_index) + ", " +
                                 platform::d3d12::pointer_text(reinterpret_cast<void*>(backend->gpu_address(a) + 256)) +
                                 ")";
    EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << expected;

    // The graphics calls, with the offsets given per root view.
    auto* graphics = pool->acquire_command_buffer(0);
    auto* list = static_cast<ID3D12GraphicsCommandList*>(graphics->native());
    const std::uint64_t view_offsets[1] = {512};
    const std::size_t before = platform::d3d12::call_trace().size();
    apply_graphics(arguments, list, view_offsets);
    graphics->close();
    const auto all = platform::d3d12::call_trace();
    const std::vector<std::string> graphics_calls(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    ASSERT_GE(graphics_calls.size(), 2u);
    EXPECT_EQ(graphics_calls[0], "ID3D12GraphicsCommandList::SetGraphicsRootConstantBufferView(" +
                                     std::to_string(arguments.arguments[0].root_index) + ", " +
                                     platform::d3d12::pointer_text(
                                         reinterpret_cast<void*>(backend->gpu_address(a) + 512)) +
                                     ")");
    EXPECT_EQ(graphics_calls[1].rfind("ID3D12GraphicsCommandList::SetGraphicsRootDescriptorTable(", 0), 0u);
}

TEST_F(binding_set_test, sets_update_on_several_threads_at_once) {
    const auto l = layout({{"B", -1, kind::read_only, 1, 2}}, {{"m", {bind("B", binding_kind::texture, -1)}, -1}});
    const auto tex = texture();
    // Static sets of different sizes, so each thread's selection differs.
    std::vector<binding_set_contents> contents(4);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i <= t; ++i) contents[t].set_texture(vq_std::hashed_name("B"), i, tex, whole_2d());
    std::vector<std::uint32_t> written(4);
    std::vector<std::unique_ptr<dx_binding_set>> sets;
    std::vector<dx_root_arguments> arguments(4);
    for (int t = 0; t < 4; ++t)
        sets.push_back(std::make_unique<dx_binding_set>(create_dx_binding_set(
            "m", backend->binding_layout(l), backend->heap(heap_kind::gpu_resources),
            backend->heap(heap_kind::gpu_samplers), false)));
    // Ring sets with room for one: each thread checks its own selection.
    std::vector<std::thread> threads;
    std::vector<std::string> errors(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                errors[t] = error_of([&] {
                    update(arguments[t], backend->resources(), contents[t], *sets[t],
                           backend->heap(heap_kind::gpu_resources), backend->heap(heap_kind::gpu_samplers),
                           backend->descriptor_cache());
                });
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(errors[0], "");
    for (int t = 1; t < 4; ++t)
        EXPECT_NE(errors[t].find("has " + std::to_string(t + 1) + " elements"), std::string::npos) << errors[t];
}

}  // namespace
