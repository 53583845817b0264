#include <gtest/gtest.h>

#include <cstring>

#include "engine_d3d11/d3d11/scoped_map.hpp"
#include "engine_d3d11/d3d11/tests/context_fixture.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;

class D3D11DeviceContext : public context_fixture {
public:
    platform::scoped_faults faults;
};

std::vector<std::string> traced(const std::function<void()>& act) {
    platform::d3d11::scoped_call_trace trace;
    act();
    return platform::d3d11::call_trace();
}

TEST_F(D3D11DeviceContext, DynamicVertexStreamsWriteBehindThePreviousSection) {
    auto deferred = d->resources().create_deferred_context(false);
    deferred->set_dynamic_vertex_stream_count(2);
    EXPECT_EQ(deferred->dynamic_vertex_stream_offset(100, 0, 256), 0u);
    EXPECT_EQ(deferred->dynamic_vertex_stream_offset(100, 0, 256), 100u);
    EXPECT_EQ(deferred->dynamic_vertex_stream_offset(100, 0, 256), 0u) << "200 + 100 does not fit in 256";
    EXPECT_EQ(deferred->stream_offsets()[0], 100u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(deferred->dynamic_vertex_stream_offset(256, 1, 256), 0u);

    try {
        deferred->dynamic_vertex_stream_offset(300, 0, 256);
        ADD_FAILURE() << "no d3d11_error";
    } catch (const d3d11_error& e) {
        const auto texts = context_texts(e);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind("File: device_context\n", 0), 0u) << texts[0];
        EXPECT_NE(texts[0].find("Expression: section_length <= buffer_lod_size"), std::string::npos);
    }

    // Growing keeps the offsets; finishing a list restarts them at 0.
    deferred->set_dynamic_vertex_stream_count(3);
    EXPECT_EQ(deferred->stream_offsets(), (std::vector<std::uint32_t>{100, 256, 0}));
    ASSERT_TRUE(deferred->finish_command_list());
    EXPECT_EQ(deferred->stream_offsets(), (std::vector<std::uint32_t>{0, 0, 0}));
}

TEST_F(D3D11DeviceContext, CommandListsRecordOnDeferredContextsOnly) {
    try {
        d->immediate_context()->finish_command_list();
        ADD_FAILURE() << "no d3d11_error";
    } catch (const d3d11_error& e) {
        EXPECT_STREQ(e.what(), "Calling ID3D11DeviceContext::FinishCommandList for immediate context.");
    }

    // Two clears recorded in order replay in that order.
    auto deferred = d->resources().create_deferred_context(false);
    const FLOAT red[4] = {1, 0, 0, 1};
    const FLOAT blue[4] = {0, 0, 1, 1};
    deferred->native()->ClearRenderTargetView(target.get(), red);
    deferred->native()->ClearRenderTargetView(target.get(), blue);
    auto list = deferred->finish_command_list();
    const std::byte* texel = platform::d3d11::resource_bytes(texture.get());
    EXPECT_EQ(texel[2], std::byte{0}) << "nothing runs before the list is executed";
    d->immediate_context()->execute_command_list(list.get(), false);
    EXPECT_EQ(texel[0], std::byte{0});
    EXPECT_EQ(texel[2], std::byte{255});

    // A failing finish reports the call.
    platform::inject_fault("ID3D11DeviceContext::FinishCommandList", E_OUTOFMEMORY);
    try {
        deferred->finish_command_list();
        ADD_FAILURE() << "no function_error";
    } catch (const function_error& e) {
        const auto texts = context_texts(e);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], "ID3D11DeviceContext::FinishCommandList");
        EXPECT_NE(texts[2].find("native()->FinishCommandList( restore_deferred_context_state, &result)"),
                  std::string::npos);
    }
}

TEST_F(D3D11DeviceContext, FinishingAListResendsThePendingState) {
    auto deferred = d->resources().create_deferred_context(false);
    ID3D11ShaderResourceView* const v[] = {view(0)};
    deferred->state().pixel.shader_resources.set(0, 1, v);
    deferred->state().commit();
    deferred->finish_command_list();
    const auto calls = traced([&] { deferred->state().commit(); });
    EXPECT_EQ(calls, std::vector<std::string>{"ID3D11DeviceContext::PSSetShaderResources(0, 1, " +
                                              pointer_list({view(0)}) + ")"});
}

TEST_F(D3D11DeviceContext, DiscardsFollowTheRuntimeAndTheGpuCount) {
    enum op { uav, rtv, rtv_or_clear };
    struct row {
        int runtime_minor;
        bool multi_gpu;
        op operation;
        const char* expected;  // the call made, or "" for none
    };
    const row rows[] = {
        {1, false, uav, "ID3D11DeviceContext1::DiscardView"},
        {1, true, rtv, "ID3D11DeviceContext1::DiscardView"},
        {1, false, rtv_or_clear, "ID3D11DeviceContext1::DiscardView"},
        {0, false, uav, ""},
        {0, true, uav, "ID3D11DeviceContext::ClearUnorderedAccessViewFloat"},
        {0, false, rtv, ""},
        {0, true, rtv, "ID3D11DeviceContext::ClearRenderTargetView"},
        {0, false, rtv_or_clear, "ID3D11DeviceContext::ClearRenderTargetView"},
        {0, true, rtv_or_clear, "ID3D11DeviceContext::ClearRenderTargetView"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.runtime_minor) + (r.multi_gpu ? " multi-GPU " : " one GPU ") +
                     std::to_string(r.operation));
        make(r.runtime_minor, r.multi_gpu);
        auto& context = *d->immediate_context();
        const auto calls = traced([&] {
            switch (r.operation) {
                case uav: context.discard_unordered_access_view(unordered.get()); break;
                case rtv: context.discard_render_target_view(target.get()); break;
                case rtv_or_clear: context.discard_or_clear_render_target_view(target.get()); break;
            }
        });
        if (std::string(r.expected).empty()) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            const std::string expected = std::string(r.expected) + "(" +
                                         platform::d3d11::pointer_text(r.operation == uav
                                                                           ? static_cast<void*>(unordered.get())
                                                                           : static_cast<void*>(target.get()));
            EXPECT_EQ(calls[0].rfind(expected, 0), 0u) << calls[0];
            if (r.expected[std::strlen(r.expected) - 1] != 'w') {
                EXPECT_NE(calls[0].find("[0, 0, 0, 0]"), std::string::npos) << calls[0];
            }
        }
    }
}

TEST_F(D3D11DeviceContext, AFailedMapLogsTheRequest) {
    const D3D11_BUFFER_DESC desc{256, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    const auto buffer = d->resources().create_buffer(desc, nullptr);
    auto& context = *d->immediate_context();
    const auto mapped = context.map(buffer.get(), 0, D3D11_MAP_WRITE_DISCARD, 0);
    EXPECT_NE(mapped.pData, nullptr);
    context.native()->Unmap(buffer.get(), 0);

    struct row {
        const char* name;
        ID3D11Resource* resource;
        std::vector<std::string> logged;
    };
    const std::string hr = std::to_string(static_cast<std::int32_t>(E_INVALIDARG));
    const row rows[] = {
        {"no resource", nullptr, {"-> Map: HRESULT = " + hr, "   - subresource = 0", "   - map_type = 4", "   - flags = 0"}},
        {"a buffer", buffer.get(),
         {"-> Map: HRESULT = " + hr, "   - type = 1", "   - subresource = 0", "   - map_type = 4", "   - flags = 0"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        platform::inject_fault("ID3D11DeviceContext::Map", E_INVALIDARG);
        zel::testing::log_capture log;
        try {
            context.map(r.resource, 0, D3D11_MAP_WRITE_DISCARD, 0);
            ADD_FAILURE() << "no function_error";
        } catch (const function_error& e) {
            const auto texts = context_texts(e);
            ASSERT_EQ(texts.size(), 3u);
            EXPECT_EQ(texts[0], "ID3D11DeviceContext::Map");
            EXPECT_NE(texts[2].find("Expression: hr"), std::string::npos);
        }
        EXPECT_EQ(log.messages(), r.logged);
    }
}

TEST_F(D3D11DeviceContext, AScopedMapWritesAndUnmapsSubresourceZero) {
    const D3D11_BUFFER_DESC desc{16, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    const auto buffer = d->resources().create_buffer(desc, nullptr);
    auto& context = *d->immediate_context();
    const auto calls = traced([&] {
        scoped_map map(context, buffer.get(), D3D11_MAP_WRITE_DISCARD);
        std::memset(map.data(), 0xAB, 16);
    });
    const std::string p = platform::d3d11::pointer_text(buffer.get());
    EXPECT_EQ(calls, (std::vector<std::string>{"ID3D11DeviceContext::Map(" + p + ", 0, 4, 0)",
                                                "ID3D11DeviceContext::Unmap(" + p + ", 0)"}));
    EXPECT_EQ(platform::d3d11::resource_bytes(buffer.get())[15], std::byte{0xAB});
    platform::inject_fault("ID3D11DeviceContext::Map", E_OUTOFMEMORY);
    EXPECT_THROW(scoped_map(context, buffer.get(), D3D11_MAP_WRITE_DISCARD), function_error);
}

TEST_F(D3D11DeviceContext, GetDataAndTheIdleWait) {
    auto& context = *d->immediate_context();
    ASSERT_TRUE(context.queries_ready());
    const D3D11_QUERY_DESC desc{D3D11_QUERY_EVENT, 0};
    const auto query = d->resources().create_query(&desc);
    context.native()->End(query.get());
    BOOL done = FALSE;
    {
        platform::d3d11::scoped_held_query_data held;
        EXPECT_FALSE(context.get_data(query.get(), &done, sizeof(done), 0));
    }
    EXPECT_TRUE(context.get_data(query.get(), &done, sizeof(done), 0));
    context.wait_for_idle();

    platform::inject_fault("ID3D11DeviceContext::GetData", E_FAIL);
    try {
        context.get_data(query.get(), &done, sizeof(done), 0);
        ADD_FAILURE() << "no function_error";
    } catch (const function_error& e) {
        const auto texts = context_texts(e);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[1].find("File: device_context\n"), std::string::npos);
        EXPECT_NE(texts[1].find("Expression: result"), std::string::npos);
    }

    // A removed device never reports completion: the wait ends with the error.
    platform::d3d11::remove_device(d->native());
    EXPECT_THROW(context.wait_for_idle(), function_error);
}

TEST_F(D3D11DeviceContext, FailedIdleQueriesSwitchTheWaitOff) {
    platform::inject_fault("ID3D11Device::CreateQuery", E_OUTOFMEMORY, 1, 1);
    auto deferred = d->resources().create_deferred_context(false);
    EXPECT_FALSE(deferred->queries_ready());
    EXPECT_TRUE(traced([&] { deferred->wait_for_idle(); }).empty());
}

TEST_F(D3D11DeviceContext, DrawsAndDispatchesCommitFirst) {
    auto& context = *d->immediate_context();
    ID3D11ShaderResourceView* const v[] = {view(0)};
    context.state().compute.shader_resources.set(0, 1, v);
    const auto calls = traced([&] { context.dispatch(4, 2); });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("ID3D11DeviceContext::CSSetShaderResources(0, 1, ", 0), 0u);
    EXPECT_EQ(calls[1], "ID3D11DeviceContext::Dispatch(4, 2, 1)");
}

}  // namespace
