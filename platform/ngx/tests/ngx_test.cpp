// The upscaler runtime stand-in: absent by default, described present by a
// test or the machine description, its parameter block, its failures on
// demand and an evaluation that runs with its command list.
#include "platform/ngx/ngx.hpp"

#include <gtest/gtest.h>

#include "platform/d3d12/d3d12.hpp"
#include "platform/dxgi/tests/released.hpp"
#include "platform/machine/faults.hpp"

namespace {

using platform::testing::released;

class NgxStandIn : public ::testing::Test {
protected:
    NgxStandIn() {
        EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(device.out())), S_OK);
        EXPECT_EQ(device.p->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(allocator.out())),
                  S_OK);
        EXPECT_EQ(device.p->CreateCommandList(1, D3D12_COMMAND_LIST_TYPE_DIRECT, allocator.p, nullptr,
                                              IID_PPV_ARGS(list.out())),
                  S_OK);
    }

    released<ID3D12Device> device;
    released<ID3D12CommandAllocator> allocator;
    released<ID3D12GraphicsCommandList> list;
    platform::scoped_faults faults;
};

TEST_F(NgxStandIn, AbsentRuntimeFailsInitialisation) {
    const platform::ngx::scoped_runtime absent({});
    const NVSDK_NGX_Result r = NVSDK_NGX_D3D12_Init(7, L"./", device.p, nullptr, 0x13);
    EXPECT_TRUE(NVSDK_NGX_FAILED(r));
    EXPECT_EQ(r >> 20, 0xBADu);
    NVSDK_NGX_Parameter* parameters = nullptr;
    EXPECT_TRUE(NVSDK_NGX_FAILED(NVSDK_NGX_D3D12_GetParameters(&parameters)));
    EXPECT_FALSE(platform::ngx::initialised());
}

TEST_F(NgxStandIn, PresentRuntimeHandsOutDriverValuesAndTheCallback) {
    platform::ngx::runtime_description d;
    d.present = true;
    d.min_driver_version_major = 470;
    d.optimal = platform::ngx::optimal_settings{};  // scaled by the quality mode
    const platform::ngx::scoped_runtime present(d);
    ASSERT_EQ(NVSDK_NGX_D3D12_Init(7, L"./", device.p, nullptr, 0x13), NVSDK_NGX_Result_Success);
    NVSDK_NGX_Parameter* p = nullptr;
    ASSERT_EQ(NVSDK_NGX_D3D12_GetParameters(&p), NVSDK_NGX_Result_Success);
    int major = 0;
    EXPECT_EQ(NVSDK_NGX_Parameter_GetI(p, "SuperSampling.MinDriverVersionMajor", &major), NVSDK_NGX_Result_Success);
    EXPECT_EQ(major, 470);
    unsigned int missing = 5;
    EXPECT_TRUE(NVSDK_NGX_FAILED(NVSDK_NGX_Parameter_GetUI(p, "No.Such.Value", &missing)));
    EXPECT_EQ(missing, 5u);

    void* function = nullptr;
    ASSERT_EQ(NVSDK_NGX_Parameter_GetVoidPointer(p, "DLSSOptimalSettingsCallback", &function),
              NVSDK_NGX_Result_Success);
    ASSERT_NE(function, nullptr);
    NVSDK_NGX_Parameter_SetUI(p, "Width", 1920);
    NVSDK_NGX_Parameter_SetUI(p, "Height", 1080);
    NVSDK_NGX_Parameter_SetI(p, "PerfQualityValue", 0);
    EXPECT_EQ(reinterpret_cast<PFN_NVSDK_NGX_DLSS_GetOptimalSettingsCallback>(function)(p), NVSDK_NGX_Result_Success);
    EXPECT_EQ(platform::ngx::parameter_ui("OutWidth"), 960u);
    EXPECT_EQ(platform::ngx::parameter_ui("OutHeight"), 540u);
    EXPECT_EQ(NVSDK_NGX_D3D12_Shutdown(), NVSDK_NGX_Result_Success);
}

TEST_F(NgxStandIn, FeaturesNeedAnOpenListAndFailOnDemand) {
    platform::ngx::runtime_description d;
    d.present = true;
    const platform::ngx::scoped_runtime present(d);
    ASSERT_EQ(NVSDK_NGX_D3D12_Init(7, L"./", device.p, nullptr, 0x13), NVSDK_NGX_Result_Success);
    NVSDK_NGX_Parameter* p = nullptr;
    ASSERT_EQ(NVSDK_NGX_D3D12_GetParameters(&p), NVSDK_NGX_Result_Success);
    platform::inject_fault("NVSDK_NGX_D3D12_CreateFeature", 0xBAD00002);
    NVSDK_NGX_Handle* handle = nullptr;
    EXPECT_EQ(NVSDK_NGX_D3D12_CreateFeature(list.p, NVSDK_NGX_Feature_SuperSampling, p, &handle), 0xBAD00002u);
    ASSERT_EQ(NVSDK_NGX_D3D12_CreateFeature(list.p, NVSDK_NGX_Feature_SuperSampling, p, &handle),
              NVSDK_NGX_Result_Success);
    EXPECT_EQ(platform::ngx::live_features(), 1u);

    // Without colour and output there is nothing to upscale.
    EXPECT_TRUE(NVSDK_NGX_FAILED(NVSDK_NGX_D3D12_EvaluateFeature_C(list.p, handle, p, nullptr)));
    // A closed list cannot take the evaluation.
    const D3D12_HEAP_PROPERTIES heap{D3D12_HEAP_TYPE_UPLOAD, D3D12_CPU_PAGE_PROPERTY_UNKNOWN,
                                     D3D12_MEMORY_POOL_UNKNOWN, 1, 1};
    const D3D12_RESOURCE_DESC buffer{D3D12_RESOURCE_DIMENSION_BUFFER, 0, 64, 1, 1, 1, DXGI_FORMAT_UNKNOWN, {1, 0},
                                     D3D12_TEXTURE_LAYOUT_ROW_MAJOR, D3D12_RESOURCE_FLAG_NONE};
    released<ID3D12Resource> resource;
    ASSERT_EQ(device.p->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &buffer,
                                                D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                                IID_PPV_ARGS(resource.out())),
              S_OK);
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "Color", resource.p);
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "Output", resource.p);
    list.p->Close();
    EXPECT_TRUE(NVSDK_NGX_FAILED(NVSDK_NGX_D3D12_EvaluateFeature_C(list.p, handle, p, nullptr)));

    EXPECT_EQ(NVSDK_NGX_D3D12_ReleaseFeature(handle), NVSDK_NGX_Result_Success);
    EXPECT_EQ(platform::ngx::live_features(), 0u);
}

TEST(NgxDescription, ReadsTheMachineDocumentsNgxObject) {
    const auto d = platform::ngx::parse_runtime_description(
        R"({ "adapters": [], "ngx": { "present": true, "needs_updated_driver": 1, "scratch_size": 4096,
             "optimal": { "scale_by_quality": false, "render_width": 1280, "render_height": 720,
                          "sharpness": 0.25 } } })");
    EXPECT_TRUE(d.present);
    EXPECT_EQ(d.needs_updated_driver, 1u);
    EXPECT_EQ(d.scratch_size, 4096u);
    ASSERT_TRUE(d.optimal.has_value());
    EXPECT_EQ(d.optimal->render_width, 1280u);
    EXPECT_FALSE(d.optimal->scale_by_quality);
    EXPECT_FLOAT_EQ(d.optimal->sharpness, 0.25f);

    EXPECT_FALSE(platform::ngx::parse_runtime_description(R"({ "ngx": { "present": true, "optimal": null } })")
                     .optimal.has_value());
    EXPECT_FALSE(platform::ngx::parse_runtime_description(R"({ "adapters": [] })").present);
}

}  // namespace
