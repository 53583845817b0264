#include <array>

#include "platform/d3d11/d3d11.hpp"
#include "platform/d3d11/tests/d3d11_fixture.hpp"

namespace {

using namespace d3d11_testing;

class D3D11Context : public device_test {
protected:
    void buffer(ref<ID3D11Buffer>& out, UINT bytes, D3D11_USAGE usage, UINT bind, UINT cpu = 0,
                const void* data = nullptr, UINT misc = 0) {
        const D3D11_BUFFER_DESC desc{bytes, usage, bind, cpu, misc, 0};
        const D3D11_SUBRESOURCE_DATA initial{data, 0, 0};
        ASSERT_EQ(device->CreateBuffer(&desc, data ? &initial : nullptr, out.out()), S_OK);
    }
    std::vector<std::uint8_t> bytes_of(ID3D11Resource* resource) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(platform::d3d11::resource_bytes(resource));
        return {b, b + platform::d3d11::resource_byte_size(resource)};
    }
};

TEST_F(D3D11Context, MapsCopiesAndUpdatesRunOnTheCpu) {
    const std::array<std::uint8_t, 8> initial{1, 2, 3, 4, 5, 6, 7, 8};
    ref<ID3D11Buffer> source, dynamic, staging;
    buffer(source, 8, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, initial.data());
    buffer(dynamic, 8, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE);
    buffer(staging, 8, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);

    D3D11_MAPPED_SUBRESOURCE mapped{};
    ASSERT_EQ(context->Map(dynamic.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
    std::memset(mapped.pData, 9, 8);
    context->Unmap(dynamic.get(), 0);
    EXPECT_EQ(bytes_of(dynamic.get()), std::vector<std::uint8_t>(8, 9));
    // Reading needs a staging resource with read access.
    EXPECT_EQ(context->Map(dynamic.get(), 0, D3D11_MAP_READ, 0, &mapped), E_INVALIDARG);
    EXPECT_EQ(context->Map(source.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_INVALIDARG);

    const D3D11_BOX middle{2, 0, 0, 6, 1, 1};
    context->CopySubresourceRegion(staging.get(), 0, 0, 0, 0, source.get(), 0, &middle);
    const std::array<std::uint8_t, 2> update{42, 43};
    const D3D11_BOX tail{6, 0, 0, 8, 1, 1};
    context->UpdateSubresource(source.get(), 0, &tail, update.data(), 0, 0);
    ASSERT_EQ(context->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
    const auto* read = static_cast<const std::uint8_t*>(mapped.pData);
    EXPECT_EQ(std::vector<std::uint8_t>(read, read + 4), (std::vector<std::uint8_t>{3, 4, 5, 6}));
    context->Unmap(staging.get(), 0);
    EXPECT_EQ(bytes_of(source.get()), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 42, 43}));
}

TEST_F(D3D11Context, TexturesTakeInitialRowsAndCopiesOfRegions) {
    std::array<std::uint32_t, 16> texels{};
    for (std::uint32_t i = 0; i < 16; ++i) texels[i] = i;
    const D3D11_TEXTURE2D_DESC desc{4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                    D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 0, 0};
    const D3D11_SUBRESOURCE_DATA data{texels.data(), 16, 0};
    ref<ID3D11Texture2D> a, b;
    ASSERT_EQ(device->CreateTexture2D(&desc, &data, a.out()), S_OK);
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, b.out()), S_OK);
    // Initial data whose bytes are missing leaves the texture uninitialised.
    const D3D11_SUBRESOURCE_DATA missing{nullptr, 0, 0};
    ref<ID3D11Texture2D> c;
    EXPECT_EQ(device->CreateTexture2D(&desc, &missing, c.out()), S_OK);

    const D3D11_BOX square{1, 1, 0, 3, 3, 1};
    context->CopySubresourceRegion(b.get(), 0, 0, 0, 0, a.get(), 0, &square);
    const auto* out = reinterpret_cast<const std::uint32_t*>(platform::d3d11::resource_bytes(b.get()));
    EXPECT_EQ(out[0], 5u);
    EXPECT_EQ(out[1], 6u);
    EXPECT_EQ(out[4], 9u);
    EXPECT_EQ(out[5], 10u);
    EXPECT_EQ(out[2], 0u);

    // A full mip chain of 4x4 has three levels.
    D3D11_TEXTURE2D_DESC chain = desc;
    chain.MipLevels = 0;
    ref<ID3D11Texture2D> mips;
    ASSERT_EQ(device->CreateTexture2D(&chain, nullptr, mips.out()), S_OK);
    mips->GetDesc(&chain);
    EXPECT_EQ(chain.MipLevels, 3u);
    EXPECT_EQ(platform::d3d11::resource_byte_size(mips.get()), 64u + 16u + 4u);
}

TEST_F(D3D11Context, ClearsWriteTheClearValues) {
    const D3D11_TEXTURE2D_DESC desc{2, 2, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                    D3D11_BIND_RENDER_TARGET, 0, 0};
    ref<ID3D11Texture2D> target;
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, target.out()), S_OK);
    ref<ID3D11RenderTargetView> rtv;
    ASSERT_EQ(device->CreateRenderTargetView(target.get(), nullptr, rtv.out()), S_OK);
    const FLOAT red[4] = {1, 0, 0, 1};
    context->ClearRenderTargetView(rtv.get(), red);
    EXPECT_EQ(bytes_of(target.get()), (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255,
                                                                 0, 0, 255}));

    D3D11_TEXTURE2D_DESC depth_desc = desc;
    depth_desc.Format = DXGI_FORMAT_D32_FLOAT;
    depth_desc.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    ref<ID3D11Texture2D> depth;
    ASSERT_EQ(device->CreateTexture2D(&depth_desc, nullptr, depth.out()), S_OK);
    ref<ID3D11DepthStencilView> dsv;
    ASSERT_EQ(device->CreateDepthStencilView(depth.get(), nullptr, dsv.out()), S_OK);
    context->ClearDepthStencilView(dsv.get(), D3D11_CLEAR_DEPTH, 0.5f, 0);
    const auto* d = reinterpret_cast<const float*>(platform::d3d11::resource_bytes(depth.get()));
    EXPECT_EQ(d[0], 0.5f);
    EXPECT_EQ(d[3], 0.5f);

    ref<ID3D11Buffer> raw;
    buffer(raw, 16, D3D11_USAGE_DEFAULT, D3D11_BIND_UNORDERED_ACCESS, 0, nullptr,
           D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS);
    D3D11_UNORDERED_ACCESS_VIEW_DESC uav_desc{};
    uav_desc.Format = DXGI_FORMAT_R32_TYPELESS;
    uav_desc.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    uav_desc.Buffer = {0, 4, D3D11_BUFFER_UAV_FLAG_RAW};
    ref<ID3D11UnorderedAccessView> uav;
    ASSERT_EQ(device->CreateUnorderedAccessView(raw.get(), &uav_desc, uav.out()), S_OK);
    const UINT seven[4] = {7, 7, 7, 7};
    context->ClearUnorderedAccessViewUint(uav.get(), seven);
    const auto* words = reinterpret_cast<const std::uint32_t*>(platform::d3d11::resource_bytes(raw.get()));
    EXPECT_EQ(words[0], 7u);
    EXPECT_EQ(words[3], 7u);
    EXPECT_EQ(platform::d3d11::statistics(device.get()).clears, 3u);
}

TEST_F(D3D11Context, ShadersComeOnlyFromBytecodeOfTheirStage) {
    ref<ID3DBlob> vs, ps;
    compile(vs, vertex_source, "vs_5_0");
    compile(ps, pixel_source, "ps_5_0");
    ref<ID3D11PixelShader> pixel;
    EXPECT_EQ(device->CreatePixelShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, pixel.out()),
              E_INVALIDARG);
    EXPECT_EQ(device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, pixel.out()), S_OK);
    const char garbage[] = "DXBC but not really";
    ref<ID3D11VertexShader> vertex;
    EXPECT_EQ(device->CreateVertexShader(garbage, sizeof garbage, nullptr, vertex.out()), E_INVALIDARG);
    EXPECT_EQ(device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, vertex.out()), S_OK);
}

TEST_F(D3D11Context, InputLayoutsMustProvideEverySemanticOfTheSignature) {
    ref<ID3DBlob> vs;
    compile(vs, vertex_source, "vs_5_0");
    const D3D11_INPUT_ELEMENT_DESC complete[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"texcoord", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 20, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    ref<ID3D11InputLayout> layout;
    // Names match without regard to case; extra elements are allowed.
    EXPECT_EQ(device->CreateInputLayout(complete, 3, vs->GetBufferPointer(), vs->GetBufferSize(), layout.out()), S_OK);
    // TexCoord is missing.
    EXPECT_EQ(device->CreateInputLayout(complete, 1, vs->GetBufferPointer(), vs->GetBufferSize(), layout.out()),
              E_INVALIDARG);
    // Index 1 is not index 0.
    D3D11_INPUT_ELEMENT_DESC wrong_index[] = {complete[0], complete[1]};
    wrong_index[1].SemanticIndex = 1;
    EXPECT_EQ(device->CreateInputLayout(wrong_index, 2, vs->GetBufferPointer(), vs->GetBufferSize(), layout.out()),
              E_INVALIDARG);
    ref<ID3DBlob> ps;
    compile(ps, pixel_source, "ps_5_0");
    EXPECT_EQ(device->CreateInputLayout(complete, 3, ps->GetBufferPointer(), ps->GetBufferSize(), layout.out()),
              E_INVALIDARG);
}

TEST_F(D3D11Context, DrawsAndDispatchesAreValidatedAndCounted) {
    ref<ID3DBlob> vs_code, cs_code;
    compile(vs_code, vertex_source, "vs_5_0");
    compile(cs_code, compute_source, "cs_5_0");
    ref<ID3D11VertexShader> vs;
    ref<ID3D11ComputeShader> cs;
    ASSERT_EQ(device->CreateVertexShader(vs_code->GetBufferPointer(), vs_code->GetBufferSize(), nullptr, vs.out()),
              S_OK);
    ASSERT_EQ(device->CreateComputeShader(cs_code->GetBufferPointer(), cs_code->GetBufferSize(), nullptr, cs.out()),
              S_OK);
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    ref<ID3D11InputLayout> layout;
    ASSERT_EQ(device->CreateInputLayout(elements, 2, vs_code->GetBufferPointer(), vs_code->GetBufferSize(),
                                        layout.out()),
              S_OK);

    context->Draw(3, 0);  // nothing bound
    context->Dispatch(1, 1, 1);
    context->VSSetShader(vs.get(), nullptr, 0);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->Draw(3, 0);  // the shader reads vertices but no layout is bound
    context->IASetInputLayout(layout.get());
    context->Draw(3, 0);
    context->DrawIndexed(3, 0, 0);  // no index buffer
    context->CSSetShader(cs.get(), nullptr, 0);
    context->Dispatch(4, 1, 1);
    const auto s = platform::d3d11::statistics(device.get());
    EXPECT_EQ(s.draws, 1u);
    EXPECT_EQ(s.invalid_draws, 3u);
    EXPECT_EQ(s.dispatches, 1u);
    EXPECT_EQ(s.invalid_dispatches, 1u);
}

TEST_F(D3D11Context, DeferredContextsRecordWhatTheImmediateContextReplays) {
    ref<ID3D11DeviceContext> deferred;
    ASSERT_EQ(device->CreateDeferredContext(0, deferred.out()), S_OK);
    EXPECT_EQ(deferred->GetType(), D3D11_DEVICE_CONTEXT_DEFERRED);
    ref<ID3DBlob> cs_code;
    compile(cs_code, compute_source, "cs_5_0");
    ref<ID3D11ComputeShader> cs;
    ASSERT_EQ(device->CreateComputeShader(cs_code->GetBufferPointer(), cs_code->GetBufferSize(), nullptr, cs.out()),
              S_OK);
    ref<ID3D11Buffer> dynamic;
    buffer(dynamic, 16, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE);

    D3D11_MAPPED_SUBRESOURCE mapped{};
    EXPECT_EQ(deferred->Map(dynamic.get(), 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &mapped),
              D3D11_ERROR_DEFERRED_CONTEXT_MAP_WITHOUT_INITIAL_DISCARD);
    ASSERT_EQ(deferred->Map(dynamic.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
    std::memset(mapped.pData, 5, 16);
    deferred->Unmap(dynamic.get(), 0);
    deferred->CSSetShader(cs.get(), nullptr, 0);
    deferred->Dispatch(1, 1, 1);
    deferred->Dispatch(2, 1, 1);
    ref<ID3D11CommandList> list;
    ASSERT_EQ(deferred->FinishCommandList(FALSE, list.out()), S_OK);
    // Nothing ran while recording.
    EXPECT_EQ(platform::d3d11::statistics(device.get()).dispatches, 0u);
    EXPECT_EQ(bytes_of(dynamic.get()), std::vector<std::uint8_t>(16, 0));
    // The list keeps its shader alive.
    cs.reset();

    context->ExecuteCommandList(list.get(), FALSE);
    context->ExecuteCommandList(list.get(), FALSE);
    const auto s = platform::d3d11::statistics(device.get());
    EXPECT_EQ(s.dispatches, 4u);
    EXPECT_EQ(s.executed_command_lists, 2u);
    EXPECT_EQ(s.finished_command_lists, 1u);
    EXPECT_EQ(bytes_of(dynamic.get()), std::vector<std::uint8_t>(16, 5));
    // The list's state does not stay on the immediate context.
    context->Dispatch(1, 1, 1);
    EXPECT_EQ(platform::d3d11::statistics(device.get()).invalid_dispatches, 1u);

    ref<ID3D11CommandList> none;
    EXPECT_EQ(context->FinishCommandList(FALSE, none.out()), DXGI_ERROR_INVALID_CALL);
}

TEST_F(D3D11Context, DeferredNoOverwriteContinuesTheDiscardOfTheSameCommandList) {
    ref<ID3D11DeviceContext> deferred;
    ASSERT_EQ(device->CreateDeferredContext(0, deferred.out()), S_OK);
    ref<ID3D11Buffer> dynamic;
    buffer(dynamic, 16, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE);

    D3D11_MAPPED_SUBRESOURCE mapped{};
    ASSERT_EQ(deferred->Map(dynamic.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
    std::memset(mapped.pData, 1, 8);
    deferred->Unmap(dynamic.get(), 0);
    // The second section sees the first one's bytes and writes behind them.
    ASSERT_EQ(deferred->Map(dynamic.get(), 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &mapped), S_OK);
    EXPECT_EQ(static_cast<const std::uint8_t*>(mapped.pData)[7], 1);
    std::memset(static_cast<std::uint8_t*>(mapped.pData) + 8, 2, 8);
    deferred->Unmap(dynamic.get(), 0);
    ref<ID3D11CommandList> list;
    ASSERT_EQ(deferred->FinishCommandList(FALSE, list.out()), S_OK);
    context->ExecuteCommandList(list.get(), FALSE);
    std::vector<std::uint8_t> expected(8, 1);
    expected.resize(16, 2);
    EXPECT_EQ(bytes_of(dynamic.get()), expected);

    // A new command list starts without a discard to continue.
    EXPECT_EQ(deferred->Map(dynamic.get(), 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &mapped),
              D3D11_ERROR_DEFERRED_CONTEXT_MAP_WITHOUT_INITIAL_DISCARD);
}

TEST_F(D3D11Context, QueriesAnswerOnceEndedAndCanBeHeldBack) {
    const D3D11_QUERY_DESC desc{D3D11_QUERY_EVENT, 0};
    ref<ID3D11Query> query;
    ASSERT_EQ(device->CreateQuery(&desc, query.out()), S_OK);
    BOOL done = FALSE;
    EXPECT_EQ(context->GetData(query.get(), &done, sizeof done, 0), DXGI_ERROR_INVALID_CALL);  // never ended
    context->End(query.get());
    {
        platform::d3d11::scoped_held_query_data held;
        EXPECT_EQ(context->GetData(query.get(), &done, sizeof done, 0), S_FALSE);
    }
    EXPECT_EQ(context->GetData(query.get(), &done, sizeof done, 0), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(context->GetData(query.get(), &done, 8, 0), E_INVALIDARG);

    const D3D11_QUERY_DESC timestamp_desc{D3D11_QUERY_TIMESTAMP, 0};
    ref<ID3D11Query> first, second;
    ASSERT_EQ(device->CreateQuery(&timestamp_desc, first.out()), S_OK);
    ASSERT_EQ(device->CreateQuery(&timestamp_desc, second.out()), S_OK);
    context->End(first.get());
    context->End(second.get());
    UINT64 a = 0, b = 0;
    ASSERT_EQ(context->GetData(first.get(), &a, sizeof a, 0), S_OK);
    ASSERT_EQ(context->GetData(second.get(), &b, sizeof b, 0), S_OK);
    EXPECT_LE(a, b);
}

TEST_F(D3D11Context, BoundObjectsStayAliveAndEverythingEndsWithTheDevice) {
    const std::size_t before = platform::d3d11::live_object_count();
    {
        ref<ID3D11Buffer> constants;
        buffer(constants, 16, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER);
        ID3D11Buffer* raw = constants.get();
        context->PSSetConstantBuffers(0, 1, &raw);
        constants.reset();
        EXPECT_EQ(platform::d3d11::live_object_count(), before + 1);
        context->ClearState();
        EXPECT_EQ(platform::d3d11::live_object_count(), before);
    }
    ref<ID3D11Buffer> bound;
    buffer(bound, 16, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER);
    ID3D11Buffer* raw = bound.get();
    context->VSSetConstantBuffers(0, 1, &raw);
    bound.reset();
    context.reset();
    device.reset();
    EXPECT_EQ(platform::d3d11::live_object_count(), before);
}

TEST_F(D3D11Context, ElevenOneDiscardsAndClearViewsAreCounted) {
    ref<ID3D11DeviceContext1> context1;
    ASSERT_EQ(context->QueryInterface(IID_PPV_ARGS(context1.out())), S_OK);
    const D3D11_TEXTURE2D_DESC desc{2, 2, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                    D3D11_BIND_RENDER_TARGET, 0, 0};
    ref<ID3D11Texture2D> target;
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, target.out()), S_OK);
    ref<ID3D11RenderTargetView> rtv;
    ASSERT_EQ(device->CreateRenderTargetView(target.get(), nullptr, rtv.out()), S_OK);
    context1->DiscardView(rtv.get());
    context1->DiscardResource(target.get());
    const FLOAT white[4] = {1, 1, 1, 1};
    context1->ClearView(rtv.get(), white, nullptr, 0);
    const auto s = platform::d3d11::statistics(device.get());
    EXPECT_EQ(s.discards, 2u);
    EXPECT_EQ(s.clears, 1u);
    EXPECT_EQ(bytes_of(target.get())[0], 255u);
}

}  // namespace
