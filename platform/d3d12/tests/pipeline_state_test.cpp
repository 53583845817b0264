// The stand-in's pipeline creation: what it refuses, and its cached blobs,
// which only a creation of the same description may take back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/dxc/dxc.hpp"
#include "platform/dxc/shader_container.hpp"
#include "platform/machine/faults.hpp"

namespace {

using platform::testing::released;

// A minimal container as the shader compiler writes it: one "DXIL" part of
// four bytes.
std::vector<std::uint8_t> shader_container() {
    return platform::dxc::write_shader_container({{hlsl::DFCC_DXIL, {3, 2, 0x23, 7}}});
}

class pipeline_states : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);
        D3D12_ROOT_SIGNATURE_DESC desc{};
        released<ID3DBlob> blob;
        ASSERT_EQ(D3D12SerializeRootSignature(&desc, D3D_ROOT_SIGNATURE_VERSION_1, blob.out(), nullptr), S_OK);
        ASSERT_EQ(device.p->CreateRootSignature(0, blob.p->GetBufferPointer(), blob.p->GetBufferSize(),
                                                IID_PPV_ARGS(root.out())),
                  S_OK);
        platform::d3d12::reset_pipeline_statistics();
    }

    D3D12_GRAPHICS_PIPELINE_STATE_DESC graphics() {
        D3D12_GRAPHICS_PIPELINE_STATE_DESC d{};
        d.pRootSignature = root.p;
        d.VS = {code.data(), code.size()};
        d.PS = {code.data(), code.size()};
        d.SampleMask = 0xFFFFFFFF;
        d.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
        d.NumRenderTargets = 1;
        d.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
        d.DSVFormat = DXGI_FORMAT_D32_FLOAT;
        d.SampleDesc = {1, 0};
        d.NodeMask = 1;
        return d;
    }

    released<ID3D12Device> device;
    released<ID3D12RootSignature> root;
    std::vector<std::uint8_t> code = shader_container();
};

TEST_F(pipeline_states, refuses_what_a_driver_would_refuse) {
    std::vector<std::uint8_t> truncated(code.begin(), code.end() - 2);
    std::vector<std::uint8_t> foreign = code;
    foreign[0] = 'D';
    struct refused {
        const char* why;
        std::function<void(D3D12_GRAPHICS_PIPELINE_STATE_DESC&)> change;
    };
    const refused cases[] = {
        {"no root signature", [](auto& d) { d.pRootSignature = nullptr; }},
        {"no vertex shader", [](auto& d) { d.VS = {nullptr, 0}; }},
        {"truncated container", [&](auto& d) { d.PS = {truncated.data(), truncated.size()}; }},
        {"not a container", [&](auto& d) { d.VS = {foreign.data(), foreign.size()}; }},
        {"nine render targets", [](auto& d) { d.NumRenderTargets = 9; }},
        {"unknown target format", [](auto& d) { d.RTVFormats[0] = DXGI_FORMAT_UNKNOWN; }},
        {"depth format as target", [](auto& d) { d.RTVFormats[0] = DXGI_FORMAT_D32_FLOAT; }},
        {"format beyond the count", [](auto& d) { d.RTVFormats[1] = DXGI_FORMAT_R8G8B8A8_UNORM; }},
        {"colour format as depth", [](auto& d) { d.DSVFormat = DXGI_FORMAT_R8G8B8A8_UNORM; }},
        {"no samples", [](auto& d) { d.SampleDesc.Count = 0; }},
        {"node outside the device", [](auto& d) { d.NodeMask = 2; }},
        {"blob size without blob", [](auto& d) { d.CachedPSO = {nullptr, 20}; }},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.why);
        D3D12_GRAPHICS_PIPELINE_STATE_DESC d = graphics();
        c.change(d);
        released<ID3D12PipelineState> state;
        EXPECT_EQ(device.p->CreateGraphicsPipelineState(&d, IID_PPV_ARGS(state.out())), E_INVALIDARG);
        EXPECT_EQ(state.p, nullptr);
    }
    EXPECT_EQ(platform::d3d12::pipeline_statistics().graphics_created, 0u);

    D3D12_GRAPHICS_PIPELINE_STATE_DESC d = graphics();
    released<ID3D12PipelineState> state;
    EXPECT_EQ(device.p->CreateGraphicsPipelineState(&d, IID_PPV_ARGS(state.out())), S_OK);
    EXPECT_EQ(platform::d3d12::pipeline_statistics().graphics_created, 1u);
}

TEST_F(pipeline_states, cached_blob_is_taken_back_only_for_the_same_description) {
    D3D12_GRAPHICS_PIPELINE_STATE_DESC d = graphics();
    released<ID3D12PipelineState> first;
    ASSERT_EQ(device.p->CreateGraphicsPipelineState(&d, IID_PPV_ARGS(first.out())), S_OK);
    released<ID3DBlob> blob;
    ASSERT_EQ(first.p->GetCachedBlob(blob.out()), S_OK);
    ASSERT_GT(blob.p->GetBufferSize(), 0u);
    const std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(blob.p->GetBufferPointer()),
                                          static_cast<std::uint8_t*>(blob.p->GetBufferPointer()) +
                                              blob.p->GetBufferSize());

    d.CachedPSO = {bytes.data(), bytes.size()};
    released<ID3D12PipelineState> again;
    EXPECT_EQ(device.p->CreateGraphicsPipelineState(&d, IID_PPV_ARGS(again.out())), S_OK);

    // Another description, a damaged blob, a compute state: all refused.
    D3D12_GRAPHICS_PIPELINE_STATE_DESC changed = d;
    changed.RasterizerState.CullMode = D3D12_CULL_MODE_FRONT;
    std::vector<std::uint8_t> damaged = bytes;
    damaged.back() ^= 1;
    D3D12_GRAPHICS_PIPELINE_STATE_DESC damaged_desc = graphics();
    damaged_desc.CachedPSO = {damaged.data(), damaged.size()};
    for (const D3D12_GRAPHICS_PIPELINE_STATE_DESC* refused : {&changed, &damaged_desc}) {
        released<ID3D12PipelineState> state;
        EXPECT_EQ(device.p->CreateGraphicsPipelineState(refused, IID_PPV_ARGS(state.out())), E_INVALIDARG);
    }
    D3D12_COMPUTE_PIPELINE_STATE_DESC compute{root.p, {code.data(), code.size()}, 0, {bytes.data(), bytes.size()},
                                             D3D12_PIPELINE_STATE_FLAG_NONE};
    released<ID3D12PipelineState> compute_state;
    EXPECT_EQ(device.p->CreateComputePipelineState(&compute, IID_PPV_ARGS(compute_state.out())), E_INVALIDARG);
    compute.CachedPSO = {nullptr, 0};
    EXPECT_EQ(device.p->CreateComputePipelineState(&compute, IID_PPV_ARGS(compute_state.out())), S_OK);

    const auto stats = platform::d3d12::pipeline_statistics();
    EXPECT_EQ(stats.graphics_created, 2u);
    EXPECT_EQ(stats.compute_created, 1u);
    EXPECT_EQ(stats.created_from_cached_blob, 1u);
    EXPECT_EQ(stats.rejected_cached_blobs, 3u);
}

TEST_F(pipeline_states, injected_faults_fail_creation_and_blob_reads) {
    platform::scoped_faults faults;
    D3D12_GRAPHICS_PIPELINE_STATE_DESC d = graphics();
    released<ID3D12PipelineState> state;
    platform::inject_fault("ID3D12Device::CreateGraphicsPipelineState", E_OUTOFMEMORY);
    EXPECT_EQ(device.p->CreateGraphicsPipelineState(&d, IID_PPV_ARGS(state.out())), E_OUTOFMEMORY);
    ASSERT_EQ(device.p->CreateGraphicsPipelineState(&d, IID_PPV_ARGS(state.out())), S_OK);
    platform::inject_fault("ID3D12PipelineState::GetCachedBlob", E_FAIL);
    released<ID3DBlob> blob;
    EXPECT_EQ(state.p->GetCachedBlob(blob.out()), E_FAIL);
}

// A draw reads vertices from every input slot its pipeline's layout names;
// one without a buffer there is counted invalid and says which slot. A
// pipeline without vertex input (a full-screen triangle) needs none.
TEST_F(pipeline_states, draws_need_a_vertex_buffer_in_every_slot_the_layout_reads) {
    const D3D12_INPUT_ELEMENT_DESC elements[] = {
        {"SV_Position", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
    };
    D3D12_GRAPHICS_PIPELINE_STATE_DESC with_input = graphics();
    with_input.InputLayout = {elements, 2};
    D3D12_GRAPHICS_PIPELINE_STATE_DESC without_input = graphics();
    released<ID3D12PipelineState> fed, generated;
    ASSERT_EQ(device.p->CreateGraphicsPipelineState(&with_input, IID_PPV_ARGS(fed.out())), S_OK);
    ASSERT_EQ(device.p->CreateGraphicsPipelineState(&without_input, IID_PPV_ARGS(generated.out())), S_OK);
    released<ID3D12CommandAllocator> allocator;
    released<ID3D12GraphicsCommandList> list;
    ASSERT_EQ(device.p->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(allocator.out())), S_OK);
    ASSERT_EQ(device.p->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, allocator.p, nullptr,
                                          IID_PPV_ARGS(list.out())),
              S_OK);

    platform::d3d12::scoped_call_trace trace;
    const auto last_draw = [] { return platform::d3d12::call_trace().back(); };
    list.p->SetGraphicsRootSignature(root.p);
    list.p->IASetPrimitiveTopology(4);
    list.p->SetPipelineState(generated.p);
    list.p->DrawInstanced(3, 1, 0, 0);
    EXPECT_EQ(last_draw(), "ID3D12GraphicsCommandList::DrawInstanced(3, 1, 0, 0)");

    list.p->SetPipelineState(fed.p);
    list.p->DrawInstanced(3, 1, 0, 0);
    EXPECT_EQ(last_draw(), "ID3D12GraphicsCommandList::DrawInstanced(3, 1, 0, 0) invalid: no vertex buffer in slot 0");
    const D3D12_VERTEX_BUFFER_VIEW views[] = {{0x10000, 48, 16}, {0x20000, 12, 4}};
    list.p->IASetVertexBuffers(0, 1, views);
    list.p->DrawInstanced(3, 1, 0, 0);
    EXPECT_EQ(last_draw(), "ID3D12GraphicsCommandList::DrawInstanced(3, 1, 0, 0) invalid: no vertex buffer in slot 1");
    list.p->IASetVertexBuffers(1, 1, views + 1);
    const auto before = platform::d3d12::statistics();
    list.p->DrawInstanced(3, 1, 0, 0);
    EXPECT_EQ(last_draw(), "ID3D12GraphicsCommandList::DrawInstanced(3, 1, 0, 0)");
    EXPECT_EQ(platform::d3d12::statistics().invalid_draws, before.invalid_draws);
    // A null view unbinds its slot again.
    const D3D12_VERTEX_BUFFER_VIEW none{};
    list.p->IASetVertexBuffers(0, 1, &none);
    list.p->DrawInstanced(3, 1, 0, 0);
    EXPECT_EQ(platform::d3d12::statistics().invalid_draws, before.invalid_draws + 1);
    ASSERT_EQ(list.p->Close(), S_OK);
}

// Root constants are traced with their words, as a shader will read them.
TEST_F(pipeline_states, root_constants_are_traced_with_their_words) {
    released<ID3D12CommandAllocator> allocator;
    released<ID3D12GraphicsCommandList> list;
    ASSERT_EQ(device.p->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(allocator.out())), S_OK);
    ASSERT_EQ(device.p->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, allocator.p, nullptr,
                                          IID_PPV_ARGS(list.out())),
              S_OK);
    platform::d3d12::scoped_call_trace trace;
    const float values[] = {1.0f, -2.0f};
    list.p->SetGraphicsRoot32BitConstants(3, 2, values, 4);
    const std::uint32_t edge = 17;
    list.p->SetComputeRoot32BitConstants(2, 1, &edge, 0);
    const auto lines = platform::d3d12::call_trace();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ID3D12GraphicsCommandList::SetGraphicsRoot32BitConstants(3, 2, 4, {3f800000 c0000000})");
    EXPECT_EQ(lines[1], "ID3D12GraphicsCommandList::SetComputeRoot32BitConstants(2, 1, 0, {00000011})");
    ASSERT_EQ(list.p->Close(), S_OK);
}

}  // namespace
