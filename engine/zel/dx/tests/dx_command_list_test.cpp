// What reaches the native command list for each engine call: redundant
// graphics state is filtered, everything else is issued every time.
#include <gtest/gtest.h>

#include <functional>

#include "engine/zel/dx/dx_command_list.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"

namespace zel::graphics::dx {
namespace {

using testing::device_fixture;

const std::string list_prefix = "ID3D12GraphicsCommandList::";

// The list calls traced so far: method and arguments.
std::vector<std::string> list_calls() {
    std::vector<std::string> out;
    for (const auto& line : platform::d3d12::call_trace())
        if (line.rfind(list_prefix, 0) == 0) out.push_back(line.substr(list_prefix.size()));
    return out;
}

std::vector<std::string> methods(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.substr(0, c.find('(')));
    return out;
}

std::string pointer(const void* p) { return platform::d3d12::pointer_text(p); }

class DxCommandListTest : public ::testing::Test {
protected:
    DxCommandListTest() : f(2) {
        afr = &f.device->afr();
        pso = set_of({reinterpret_cast<void*>(0x1000), reinterpret_cast<void*>(0x1100)});
        other_pso = set_of({reinterpret_cast<void*>(0x2000), reinterpret_cast<void*>(0x2100)});
        list = f.device->create_command_list(command_list_type::direct, false, &pso, "test list");
        list->close();
        table = handles({0x100, 0x200});
        root_a.native = f.device->empty_root_signature();
        root_b.native = reinterpret_cast<void*>(0x3000);
    }

    afr_native_set set_of(std::initializer_list<void*> values) {
        afr_native_set s(afr);
        for (void* v : values) s.push_back(v);
        return s;
    }
    native_descriptor_table handles(std::initializer_list<std::uint64_t> gpu, std::int32_t count = 1) {
        native_descriptor_table t;
        t.gpu_handles = afr_set<std::uint64_t>(afr);
        t.cpu_handles = afr_set<std::uint64_t>(afr);
        for (std::uint64_t g : gpu) {
            t.gpu_handles.push_back(g);
            t.cpu_handles.push_back(g + 0x10000);
        }
        t.increment = 32;
        t.count = count;
        return t;
    }
    gpu_address_set addresses(std::uint64_t node0, std::uint64_t node1) {
        gpu_address_set s(afr);
        s.push_back(node0);
        s.push_back(node1);
        return s;
    }
    // Resets the list for node 0 with `pso` and records `action` under a
    // fresh trace.
    std::vector<std::string> record(const std::function<void(command_list&)>& action) {
        list->reset(&pso, 0);
        platform::d3d12::scoped_call_trace trace;
        action(*list);
        std::vector<std::string> calls = list_calls();
        list->close();
        return calls;
    }

    device_fixture f;
    afr_state* afr;
    native_pipeline_state pso;
    native_pipeline_state other_pso;
    std::unique_ptr<command_list> list;
    native_descriptor_table table;
    native_holder root_a;
    native_holder root_b;
};

TEST_F(DxCommandListTest, FiltersRedundantGraphicsStateAndIssuesTheRestEveryTime) {
    struct filter_case {
        const char* name;
        std::function<void(command_list&)> action;
        std::vector<std::string> expected;
    };
    vertex_buffer_binding first{addresses(0x10000, 0x20000), 16, 256};
    vertex_buffer_binding second{addresses(0x30000, 0x40000), 8, 128};
    const vertex_buffer_binding one[] = {first};
    const vertex_buffer_binding two[] = {first, second};
    const index_buffer_binding index{42, addresses(0x50000, 0x60000), 64};
    const std::vector<filter_case> cases = {
        {"pipeline state given to reset", [&](command_list& l) { l.set_pipeline_state(pso); }, {}},
        {"another pipeline state, twice",
         [&](command_list& l) {
             l.set_pipeline_state(other_pso);
             l.set_pipeline_state(other_pso);
         },
         {"SetPipelineState"}},
        {"topology 0 after reset", [&](command_list& l) { l.set_primitive_topology(0); }, {}},
        {"same topology twice",
         [&](command_list& l) {
             l.set_primitive_topology(4);
             l.set_primitive_topology(4);
         },
         {"IASetPrimitiveTopology"}},
        {"same root signature keeps the bindings",
         [&](command_list& l) {
             l.set_graphics_root_signature(root_a);
             l.set_graphics_resource_table(0, table);
             l.set_graphics_root_signature(root_a);
             l.set_graphics_resource_table(0, table);
         },
         {"SetGraphicsRootSignature", "SetGraphicsRootDescriptorTable", "SetGraphicsRootSignature"}},
        {"another root signature forgets them",
         [&](command_list& l) {
             l.set_graphics_root_signature(root_a);
             l.set_graphics_resource_table(0, table);
             l.set_graphics_root_signature(root_b);
             l.set_graphics_resource_table(0, table);
         },
         {"SetGraphicsRootSignature", "SetGraphicsRootDescriptorTable", "SetGraphicsRootSignature",
          "SetGraphicsRootDescriptorTable"}},
        {"sampler tables are not cached",
         [&](command_list& l) {
             l.set_graphics_sampler_table(1, table);
             l.set_graphics_sampler_table(1, table);
         },
         {"SetGraphicsRootDescriptorTable", "SetGraphicsRootDescriptorTable"}},
        {"graphics constant buffers are cached, compute ones are not",
         [&](command_list& l) {
             l.set_graphics_constant_buffer(2, addresses(0x700, 0x800));
             l.set_graphics_constant_buffer(2, addresses(0x700, 0x800));
             l.set_compute_constant_buffer(2, addresses(0x700, 0x800));
             l.set_compute_constant_buffer(2, addresses(0x700, 0x800));
         },
         {"SetGraphicsRootConstantBufferView", "SetComputeRootConstantBufferView",
          "SetComputeRootConstantBufferView"}},
        {"compute root signature and tables every time",
         [&](command_list& l) {
             l.set_compute_root_signature(root_a);
             l.set_compute_root_signature(root_a);
             l.set_compute_resource_table(0, table);
             l.set_compute_resource_table(0, table);
         },
         {"SetComputeRootSignature", "SetComputeRootSignature", "SetComputeRootDescriptorTable",
          "SetComputeRootDescriptorTable"}},
        {"no vertex buffers", [&](command_list& l) { l.set_vertex_buffers(0, nullptr); }, {}},
        {"one then two buffers with the same first",
         [&](command_list& l) {
             l.set_vertex_buffers(1, one);
             l.set_vertex_buffers(1, one);
             l.set_vertex_buffers(2, two);
         },
         {"IASetVertexBuffers", "IASetVertexBuffers"}},
        {"same index buffer twice",
         [&](command_list& l) {
             l.set_index_buffer(index);
             l.set_index_buffer(index);
         },
         {"IASetIndexBuffer"}},
        {"root constants, views and draws every time",
         [&](command_list& l) {
             const std::uint32_t values[2] = {1, 2};
             l.set_graphics_constants(0, 2, values, 0);
             l.set_graphics_constants(0, 2, values, 0);
             l.set_graphics_shader_resource(3, addresses(0x900, 0xA00));
             l.set_graphics_shader_resource(3, addresses(0x900, 0xA00));
             l.draw(3, 1, 0, 0);
         },
         {"SetGraphicsRoot32BitConstants", "SetGraphicsRoot32BitConstants", "SetGraphicsRootShaderResourceView",
          "SetGraphicsRootShaderResourceView", "DrawInstanced"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(methods(record(c.action)), c.expected);
    }
}

TEST_F(DxCommandListTest, ResetForgetsTheBindingCachesButNotTheRootSignature) {
    record([&](command_list& l) {
        l.set_graphics_root_signature(root_a);
        l.set_primitive_topology(4);
        l.set_graphics_resource_table(0, table);
    });
    const auto calls = record([&](command_list& l) {
        l.set_primitive_topology(4);
        l.set_graphics_resource_table(0, table);
        l.set_graphics_root_signature(root_a);
        l.set_graphics_resource_table(0, table);
    });
    EXPECT_EQ(methods(calls), (std::vector<std::string>{"IASetPrimitiveTopology", "SetGraphicsRootDescriptorTable",
                                                        "SetGraphicsRootSignature"}));
}

TEST_F(DxCommandListTest, ScissorsFollowTheViewportsTruncatedTowardZero) {
    const D3D12_VIEWPORT viewport{0.5f, 0.5f, 99.9f, 99.9f, 0.0f, 1.0f};
    const auto calls = record([&](command_list& l) { l.set_viewports(1, &viewport); });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "RSSetViewports(1, {0.5, 0.5, 99.9, 99.9})");
    EXPECT_EQ(calls[1], "RSSetScissorRects(1, {0, 0, 100, 100})");
}

TEST_F(DxCommandListTest, BarriersFillTheResourcesOfTheirKind) {
    const afr_native_set first = set_of({reinterpret_cast<void*>(0xA0), reinterpret_cast<void*>(0xA1)});
    const afr_native_set second = set_of({reinterpret_cast<void*>(0xB0), reinterpret_cast<void*>(0xB1)});
    resource_barrier barriers[3];
    barriers[0] = {0, first, {}, 0xFFFFFFFF, 0x4, 0x80};
    barriers[1] = {1, first, second, 0, 0, 0};
    barriers[2] = {2, second, {}, 0, 0, 0};
    const auto calls = record([&](command_list& l) { l.resource_barriers(3, barriers); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "ResourceBarrier(3, transition " + pointer(reinterpret_cast<void*>(0xA0)) +
                            " 4294967295 4->128, aliasing " + pointer(reinterpret_cast<void*>(0xA0)) + " " +
                            pointer(reinterpret_cast<void*>(0xB0)) + ", uav " + pointer(reinterpret_cast<void*>(0xB0)) +
                            ")");
}

TEST_F(DxCommandListTest, FramebuffersSetTheirTargetsAndDepthAsTheyHaveThem) {
    struct framebuffer_case {
        std::int32_t targets;
        bool depth;
        std::string expected;
    };
    const std::vector<framebuffer_case> cases = {
        {2, true, "OMSetRenderTargets(2, " + pointer(reinterpret_cast<void*>(0x10400)) + ", TRUE, " +
                      pointer(reinterpret_cast<void*>(0x10300)) + ")"},
        {0, true, "OMSetRenderTargets(0, null, TRUE, " + pointer(reinterpret_cast<void*>(0x10300)) + ")"},
        {1, false, "OMSetRenderTargets(1, " + pointer(reinterpret_cast<void*>(0x10400)) + ", TRUE, null)"},
        {0, false, "OMSetRenderTargets(0, null, FALSE, null)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        native_framebuffer framebuffer;
        framebuffer.depth_stencil = handles({0x300, 0x301}, c.depth ? 1 : 0);
        framebuffer.render_targets = handles({0x400, 0x401}, c.targets);
        const framebuffer_holder holder{&framebuffer};
        EXPECT_EQ(record([&](command_list& l) { l.set_framebuffer(holder); }),
                  std::vector<std::string>{c.expected});
    }
}

TEST_F(DxCommandListTest, AResetForTheCurrentNodeRecordsOnThatNodesListAndHeaps) {
    f.device->end_present();
    ASSERT_EQ(afr->current_node, 1);
    auto& dx = static_cast<dx_command_list&>(*list);
    platform::d3d12::scoped_call_trace trace;
    list->reset(nullptr, -1);
    EXPECT_EQ(dx.native(), dx.native(1));
    EXPECT_EQ(dx.allocator_ring(), dx.allocator_ring(1));
    native_buffer resource = f.device->create_buffer(3, buffer_desc{256, 0}, D3D12_RESOURCE_STATE_COPY_DEST, nullptr);
    list->copy_resource_to_next_node(resource);
    const auto calls = list_calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1], "SetDescriptorHeaps(2, " + pointer(f.device->resource_heap().native(1)) + ", " +
                            pointer(f.device->sampler_heap().native(1)) + ")");
    EXPECT_EQ(calls[2], "CopyResource(" + pointer(resource.afr_data(0)) + ", " + pointer(resource.afr_data(1)) + ")");
    list->close();
    f.device->destroy_buffer(resource);
}

TEST_F(DxCommandListTest, CopyListsNeverBindDescriptorHeaps) {
    platform::d3d12::scoped_call_trace trace;
    auto copy = f.device->create_command_list(command_list_type::copy, false, nullptr, nullptr);
    copy->close();
    copy->reset(nullptr, 0);
    copy->close();
    // Node 1's list is closed at creation; nothing binds heaps on either node.
    EXPECT_EQ(methods(list_calls()), (std::vector<std::string>{"Close", "Close", "Reset", "Close"}));
}

TEST_F(DxCommandListTest, ANamedListCarriesItsNameAndEventsMarkProgress) {
    auto& dx = static_cast<dx_command_list&>(*list);
    EXPECT_EQ(platform::d3d12::object_name(dx.native(0)), "test list");
    EXPECT_EQ(record([&](command_list& l) {
                  l.begin_event("pass");
                  l.set_marker("m");
                  l.end_event();
              }),
              std::vector<std::string>{});  // no progress tracking on this device
}

TEST(DxCommandListProgress, BeginEventWritesTheMarkerTheCrashReportReads) {
    device_fixture f(1, true, true);
    auto list = f.device->create_command_list(command_list_type::direct, false, nullptr, nullptr);
    list->begin_event("first");
    list->begin_event("second");
    list->close();
    command_list* lists[] = {list.get()};
    f.device->main_command_queue().execute(1, lists);
    EXPECT_EQ(f.device->gpu_crash_report(), "GPU crash after \nsecond (begin)");
}

}  // namespace
}  // namespace zel::graphics::dx
