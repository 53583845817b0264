#include <gtest/gtest.h>

#include <thread>

#include "engine_d3d11/d3d11/input_layout_caches.hpp"
#include "engine_d3d11/d3d11/shader.hpp"
#include "engine_d3d11/d3d11/shader_compiler.hpp"
#include "engine_d3d11/d3d11/tests/context_fixture.hpp"
#include "engine_d3d11/d3d11/tests/shader_test_support.hpp"
#include "engine_d3d11/d3d11/vertex_buffer.hpp"
#include "engine_d3d11/d3d11/vertex_buffer_bindings.hpp"
#include "engine_d3d11/dxgi/dxgi_errors.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;
using namespace zel::d3d11::shader_testing;

std::string message_of(const std::function<void()>& act) {
    try {
        act();
    } catch (const d3d11_error& e) {
        return e.what();
    }
    return "no d3d11_error";
}

TEST(D3D11InputSlotLayout, ElementsFollowEachOtherAndTheStrideCoversThem) {
    zel::symbol_table symbols;
    input_slot_layout layout;
    layout.add_element(semantic(symbols.get("POSITION")), DXGI_FORMAT_R32G32B32_FLOAT);
    layout.add_element(semantic(symbols.get("TEXCOORD"), 1), DXGI_FORMAT_R32G32_FLOAT);
    layout.add_element(semantic(symbols.get("COLOR")), DXGI_FORMAT_R8G8B8A8_UNORM, 2);
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_EQ(layout.element(0).offset, 0u);
    EXPECT_EQ(layout.element(1).offset, 12u);
    EXPECT_EQ(layout.element(2).offset, 20u);
    EXPECT_EQ(layout.stride(), 24u);
    EXPECT_EQ(layout.element(1).semantic.indexed_name().name(), "TEXCOORD1");
    EXPECT_EQ(layout.element(0).slot_class, 0);
    EXPECT_EQ(layout.element(2).slot_class, 1);
    EXPECT_EQ(layout.element(2).step_rate, 2u);

    // A format below a byte per pixel fails after the element is in; the
    // stride stays.
    EXPECT_THROW(layout.add_element(semantic(symbols.get("FLAGS")), DXGI_FORMAT_R1_UNORM), zel::dxgi::dxgi_error);
    EXPECT_EQ(layout.size(), 4u);
    EXPECT_EQ(layout.stride(), 24u);

    input_slot_layout copy;
    copy.copy_elements(layout);
    EXPECT_EQ(copy, layout);
    copy.clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(copy.stride(), 0u);
    EXPECT_TRUE(copy < layout);
}

TEST(D3D11InputSlotLayout, ASeventeenthElementIsRefused) {
    zel::symbol_table symbols;
    input_slot_layout layout;
    for (std::uint32_t i = 0; i < 16; ++i) layout.add_element(semantic(symbols.get("TEXCOORD"), i), DXGI_FORMAT_R32_FLOAT);
    EXPECT_THROW(layout.add_element(semantic(symbols.get("TEXCOORD"), 16), DXGI_FORMAT_R32_FLOAT), d3d11_error);
    EXPECT_EQ(layout.size(), 16u);
    EXPECT_EQ(layout.stride(), 64u);
}

TEST(D3D11InputSlotLayout, ElementsOrderByFormatOffsetClassStepIndexAndName) {
    zel::symbol_table symbols;
    const semantic a(symbols.get("A")), b(symbols.get("B")), a1(symbols.get("A"), 1);
    const vertex_element base{a, DXGI_FORMAT_R32_FLOAT, 4, 0, 0};
    auto with = [&](auto change) {
        vertex_element e = base;
        change(e);
        return e;
    };
    const vertex_element greater[] = {
        with([](vertex_element& e) { e.format = DXGI_FORMAT_R32_UINT; }),
        with([](vertex_element& e) { e.offset = 8; }),
        with([](vertex_element& e) { e.slot_class = 1; }),
        with([](vertex_element& e) { e.step_rate = 1; }),
        with([&](vertex_element& e) { e.semantic = a1; }),
        with([&](vertex_element& e) { e.semantic = b; }),
    };
    for (const auto& g : greater) {
        EXPECT_TRUE(base < g);
        EXPECT_FALSE(g < base);
    }
    // The format decides before the offset.
    EXPECT_TRUE(with([](vertex_element& e) { e.offset = 100; }) < greater[0]);
    EXPECT_TRUE(equivalent(base, with([](vertex_element&) {})));
}

class D3D11VertexInput : public context_fixture {
public:
    void SetUp() override {
        context_fixture::SetUp();
        compiler.emplace(d->level(), nullptr, false, "");
        layouts.emplace(d->resources());
    }
    void TearDown() override {
        layouts.reset();
        context_fixture::TearDown();
    }
    std::shared_ptr<vertex_shader> shader(const std::string& source) {
        auto code = std::make_shared<const blob>(compiler->compile_shader(source, "main", shader_type::vertex, "vs"));
        return std::make_shared<vertex_shader>(symbols, d->resources(), std::move(code));
    }
    const shader_input_signature& signature(const vertex_shader& s) {
        return *s.data().reflection()->input_signature();
    }
    semantic named(const char* name, std::uint32_t index = 0) { return semantic(symbols.get(name), index); }
    input_slot_layout position_uv() {
        input_slot_layout layout;
        layout.add_element(named("Position"), DXGI_FORMAT_R32G32B32_FLOAT);
        layout.add_element(named("TexCoord"), DXGI_FORMAT_R32G32_FLOAT);
        return layout;
    }
    std::shared_ptr<vertex_buffer> buffer_of(const input_slot_layout& layout, std::uint64_t count = 3) {
        const std::vector<char> zeros(layout.stride() * count, 0);
        return make_vertex_buffer(d->resources(), zeros.data(), static_cast<std::uint32_t>(zeros.size()), layout,
                                  count, false);
    }

    zel::symbol_table symbols;
    scoped_documents documents;
    std::optional<shader_compiler> compiler;
    input_memory_layout_cache memory_layouts;
    std::optional<input_layout_cache> layouts;
    platform::scoped_faults faults;
};

TEST_F(D3D11VertexInput, EqualSlotLayoutsShareOneMemoryLayoutAndOneInputLayout) {
    const auto vs = shader(vertex_source);
    const auto first = buffer_of(position_uv());
    const auto second = buffer_of(position_uv());
    vertex_buffer_bindings a, b;
    a.set_vertex_buffer(first.get());
    a.finalize();
    b.set_vertex_buffer(0, second);
    b.finalize();
    const auto memory = a.input_memory_layout_for(signature(*vs), memory_layouts);
    EXPECT_EQ(b.input_memory_layout_for(signature(*vs), memory_layouts), memory);
    EXPECT_EQ(memory_layouts.id(position_uv()), memory);
    ASSERT_EQ(memory->elements().size(), 2u);
    EXPECT_EQ(memory->elements()[1].slot, 0u);
    EXPECT_EQ(memory->elements()[1].element.offset, 12u);

    const auto layout = layouts->get(memory, *vs);
    EXPECT_NE(layout->native(), nullptr);
    EXPECT_EQ(layouts->get(b.input_memory_layout_for(signature(*vs), memory_layouts), *vs), layout);
    EXPECT_EQ(layouts->writable_size(), 1u);

    // Both survive a synchronization and are then served lock-free.
    memory_layouts.synchronize();
    layouts->synchronize();
    EXPECT_EQ(memory_layouts.read_only_size(), 1u);
    EXPECT_EQ(memory_layouts.writable_size(), 0u);
    EXPECT_EQ(a.input_memory_layout_for(signature(*vs), memory_layouts), memory);
    EXPECT_EQ(layouts->get(memory, *vs), layout);
    EXPECT_EQ(layouts->read_only_size(), 1u);
}

TEST_F(D3D11VertexInput, SystemValuesOnlyGiveTheEmptyLayoutWithoutNativeObject) {
    const auto vs = shader(R"(
float4 main(uint v : SV_VertexID, uint i : SV_InstanceID) : SV_Position { return float4(v, i, 0, 1); })");
    vertex_buffer_bindings none;
    none.finalize();
    const auto memory = none.input_memory_layout_for(signature(*vs), memory_layouts);
    EXPECT_TRUE(memory->empty());
    platform::d3d11::scoped_call_trace trace;
    const auto layout = layouts->get(memory, *vs);
    EXPECT_EQ(layout->native(), nullptr);
    EXPECT_TRUE(platform::d3d11::call_trace().empty());
}

TEST_F(D3D11VertexInput, TheFirstSlotThatProvidesAnInputWins) {
    const auto vs = shader(vertex_source);
    input_slot_layout uv_only;
    uv_only.add_element(named("TexCoord"), DXGI_FORMAT_R32G32_FLOAT);
    vertex_buffer_bindings bindings;
    bindings.set_vertex_buffer(0, buffer_of(position_uv()));
    bindings.set_vertex_buffer(1, buffer_of(uv_only));
    bindings.finalize();
    auto memory = bindings.input_memory_layout_for(signature(*vs), memory_layouts);
    ASSERT_EQ(memory->elements().size(), 2u);
    EXPECT_EQ(memory->elements()[1].slot, 0u);

    // With slot 0 giving only positions, the coordinates come from slot 1.
    input_slot_layout position_only;
    position_only.add_element(named("Position"), DXGI_FORMAT_R32G32B32_FLOAT);
    bindings.set_vertex_buffer(0, buffer_of(position_only));
    bindings.finalize();
    memory = bindings.input_memory_layout_for(signature(*vs), memory_layouts);
    ASSERT_EQ(memory->elements().size(), 2u);
    EXPECT_EQ(memory->elements()[0].slot, 0u);
    EXPECT_EQ(memory->elements()[1].slot, 1u);
    EXPECT_EQ(memory->elements()[1].element.offset, 0u);
    EXPECT_NE(layouts->get(memory, *vs)->native(), nullptr);
}

TEST_F(D3D11VertexInput, AMissingInputOrUnfinalizedBindingsFailWithTheirMessages) {
    const auto vs = shader(R"(
float4 main(float3 p : POSITION, float3 n : NORMAL) : SV_Position { return float4(p + n, 1); })");
    input_slot_layout positions;
    positions.add_element(named("POSITION"), DXGI_FORMAT_R32G32B32_FLOAT);
    const auto buffer = buffer_of(positions);
    vertex_buffer_bindings bindings;
    bindings.set_vertex_buffer(buffer.get());
    EXPECT_EQ(message_of([&] { bindings.elements(); }), "vertex_buffer_bindings not finalized");
    EXPECT_EQ(message_of([&] { bindings.input_memory_layout_for(signature(*vs), memory_layouts); }),
              "vertex_buffer_bindings not finalized");
    bindings.finalize();
    EXPECT_EQ(message_of([&] { bindings.input_memory_layout_for(signature(*vs), memory_layouts); }),
              "Vertex element for not found from vertex buffer slot layout with semantic NORMAL");
    EXPECT_EQ(memory_layouts.writable_size(), 0u);

    // Setting a plain buffer drops the finalized layouts again; a reset
    // leaves nothing to finalize.
    bindings.set_vertex_buffer(buffer.get());
    EXPECT_THROW(bindings.elements(), d3d11_error);
    bindings.reset();
    EXPECT_TRUE(bindings.elements().empty());
    EXPECT_EQ(bindings.bound_slots(), 0u);
}

TEST_F(D3D11VertexInput, ASharedBufferOverridesThePlainOneAndBindsBeforeItIsFinalized) {
    auto& context = *d->immediate_context();
    input_slot_layout positions;
    positions.add_element(named("Position"), DXGI_FORMAT_R32G32B32_FLOAT);
    const auto plain = buffer_of(positions);
    const auto shared = buffer_of(position_uv());
    vertex_buffer_bindings bindings;
    bindings.set_vertex_buffer(plain.get());
    bindings.set_vertex_buffer(0, shared);
    bindings.finalize();
    ASSERT_EQ(bindings.elements().size(), 1u);
    EXPECT_EQ(bindings.elements()[0], position_uv());
    bindings.apply(context);
    auto& pending = context.state().vertex_buffers;
    EXPECT_EQ(pending.pending_range(), (detail::slot_range{0, 1}));
    EXPECT_EQ(pending.pending_from_first<0>()[0], shared->native_buffer().get());
    EXPECT_EQ(pending.pending_from_first<1>()[0], 20u);

    // Slot 2 is bound by the next apply, slot 1 between stays empty; the
    // elements wait for the next finalize.
    const auto third = buffer_of(positions);
    bindings.set_vertex_buffer(2, third);
    EXPECT_EQ(bindings.elements().size(), 1u);
    bindings.apply(context);
    EXPECT_EQ(pending.pending_range(), (detail::slot_range{0, 3}));
    EXPECT_EQ(pending.pending_from_first<0>()[1], nullptr);
    EXPECT_EQ(pending.pending_from_first<0>()[2], third->native_buffer().get());
    EXPECT_EQ(pending.pending_from_first<1>()[2], 12u);
    bindings.finalize();
    ASSERT_EQ(bindings.elements().size(), 3u);
    EXPECT_TRUE(bindings.elements()[1].empty());
    EXPECT_EQ(bindings.elements()[2], positions);

    bindings.reset();
    bindings.apply(context);
    EXPECT_EQ(pending.pending_range().count, 0u);
    EXPECT_THROW(bindings.set_vertex_buffer(32, third), d3d11_error);
    EXPECT_NO_THROW(bindings.set_vertex_buffer(31, third));
}

class held_memory_layouts : public input_memory_layout_cache {
public:
    void hold_synchronizing(bool held) { m_synchronizing = held; }
};

class held_layouts : public input_layout_cache {
public:
    using input_layout_cache::input_layout_cache;
    void hold_synchronizing(bool held) { m_synchronizing = held; }
};

TEST_F(D3D11VertexInput, ACacheAskedWhileItSynchronizesFailsWithItsMessage) {
    const auto vs = shader(vertex_source);
    held_memory_layouts memory;
    held_layouts native(d->resources());
    const auto layout = memory.id(position_uv());
    EXPECT_EQ(memory.name(), "input memory layout");
    EXPECT_EQ(native.name(), "input layout");
    memory.hold_synchronizing(true);
    native.hold_synchronizing(true);
    EXPECT_EQ(message_of([&] { memory.id(position_uv()); }),
              "Internal logic error: Accessing input memory layout cache whilesynchronizing.");
    EXPECT_EQ(message_of([&] { native.get(layout, *vs); }),
              "Internal logic error: Accessing input layout cache whilesynchronizing.");
    memory.hold_synchronizing(false);
    native.hold_synchronizing(false);
    EXPECT_EQ(memory.id(position_uv()), layout);
    EXPECT_NE(native.get(layout, *vs)->native(), nullptr);
}

TEST_F(D3D11VertexInput, AFailedNativeCreationCachesNothing) {
    const auto vs = shader(vertex_source);
    const auto memory = memory_layouts.id(position_uv());
    platform::inject_fault("ID3D11Device::CreateInputLayout", E_OUTOFMEMORY);
    EXPECT_THROW(layouts->get(memory, *vs), function_error);
    EXPECT_EQ(layouts->writable_size(), 0u);
    EXPECT_NE(layouts->get(memory, *vs)->native(), nullptr);
}

TEST_F(D3D11VertexInput, RecordingThreadsAskingTogetherShareTheirLayouts) {
    const auto vs = shader(vertex_source);
    const auto shared = buffer_of(position_uv());
    constexpr int thread_count = 4;
    std::array<std::shared_ptr<input_layout>, thread_count> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own bindings, as each worker has its own
            // pipeline bindings.
            vertex_buffer_bindings bindings;
            bindings.set_vertex_buffer(0, shared);
            bindings.finalize();
            for (int i = 0; i < 50; ++i)
                seen[t] = layouts->get(bindings.input_memory_layout_for(signature(*vs), memory_layouts), *vs);
        });
    for (auto& t : threads) t.join();
    for (const auto& s : seen) EXPECT_EQ(s, seen[0]);
    EXPECT_EQ(memory_layouts.writable_size(), 1u);
    EXPECT_EQ(layouts->writable_size(), 1u);
}

}  // namespace
