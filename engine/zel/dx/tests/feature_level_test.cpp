#include <gtest/gtest.h>

#include <vector>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_feature_level.hpp"
#include "engine/zel/dx/dxgi_format_names.hpp"
#include "engine/zel/dxgi/com_ptr.hpp"
#include "platform/machine/faults.hpp"

namespace {

using zel::graphics::dx::dx_feature_level;

zel::com_ptr<ID3D12Device> device_with(platform::feature_support features) {
    platform::machine_description d;
    d.adapters[0].features = features;
    platform::scoped_machine machine(d);
    zel::com_ptr<ID3D12Device> device;
    EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_9_1, IID_PPV_ARGS(device.receive())), S_OK);
    return device;
}

TEST(DxFeatureLevel, NamesAndLimitsFollowTheLevel) {
    struct row {
        std::int32_t level;
        const char* name;
        int shader_model;
        int array_size;
        int dimension;
        bool at_least_11;
    };
    for (const auto& r : {row{0xc100, "12.1", 6, 2048, 16384, true}, row{0xc000, "12.0", 6, 2048, 16384, true},
                          row{0xb100, "11.1", 6, 2048, 16384, true}, row{0xb000, "11.0", 6, 2048, 16384, true},
                          row{0xa100, "10.1", 0, 0, 0, false}, row{0x9300, "9.3", 0, 0, 0, false}}) {
        platform::feature_support features;
        features.max_feature_level = r.level;
        const dx_feature_level level(device_with(features).get());
        EXPECT_EQ(level.level(), r.level);
        EXPECT_EQ(level.name(), r.name);
        EXPECT_EQ(level.shader_model_major(), r.shader_model) << r.name;
        EXPECT_EQ(level.shader_model_minor(), 0);
        EXPECT_EQ(level.max_texture_array_size(), r.array_size) << r.name;
        EXPECT_EQ(level.max_texture_dimension(), r.dimension) << r.name;
        EXPECT_EQ(level.at_least_level_11_0(), r.at_least_11) << r.name;
        EXPECT_EQ(level.capability_2(), 0);
        EXPECT_TRUE(level.capability_7());
        EXPECT_FALSE(level.capability_8());
    }
}

TEST(DxFeatureLevel, CapabilitiesComeFromTheOptionsAndArchitecture) {
    for (int tier : {0, 2, 3, 4}) {
        platform::feature_support features;
        features.cross_node_sharing_tier = tier;
        features.tile_based_renderer = tier == 2;
        features.typed_uav_load_additional_formats = tier != 0;
        const dx_feature_level level(device_with(features).get());
        EXPECT_EQ(level.cross_node_sharing_tier_3(), tier >= 3) << tier;
        EXPECT_EQ(level.tile_based_renderer(), tier == 2) << tier;
        EXPECT_EQ(level.typed_uav_load_additional_formats(), tier != 0) << tier;
    }
    const dx_feature_level level(device_with({}).get());
    EXPECT_EQ(level.format_from_name("BC7"), DXGI_FORMAT_BC7_UNORM);
}

TEST(DxFeatureLevel, AFailedQueryNamesItsCall) {
    const auto device = device_with({});
    struct row {
        const char* fault;
        const char* call;
    };
    for (const auto& r : std::vector<row>{
             {"ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_FEATURE_LEVELS)",
              "device->CheckFeatureSupport(D3D12_FEATURE_FEATURE_LEVELS, &inout, sizeof(D3D12_FEATURE_DATA_FEATURE_LEVELS))"},
             {"ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS)",
              "device->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS, &out, sizeof(D3D12_FEATURE_DATA_D3D12_OPTIONS))"},
             {"ID3D12Device::CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE)",
              "device->CheckFeatureSupport(D3D12_FEATURE_ARCHITECTURE, &out, sizeof(out))"}}) {
        platform::scoped_faults faults;
        platform::inject_fault(r.fault, DXGI_ERROR_DEVICE_REMOVED);
        try {
            dx_feature_level level(device.get());
            ADD_FAILURE() << "no error for " << r.fault;
        } catch (const zel::graphics::dx::function_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(std::string("Expression: ") + r.call + ": DirectX call failed [-2005270523]"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("File: engine/zel/dx/native_support\n"), std::string::npos) << text;
        }
    }
}

TEST(DxgiFormatNames, ExactNamesAndAliasesOnly) {
    using zel::graphics::dx::dxgi_format_from_name;
    struct row {
        const char* name;
        unsigned format;
    };
    for (const auto& r : std::vector<row>{{"UNKNOWN", 0},
                                          {"R32G32B32A32_TYPELESS", 1},
                                          {"R8G8B8A8_UNORM", 28},
                                          {"X24_TYPELESS_G8_UINT", 47},
                                          {"G8R8_G8B8_UNORM", 69},
                                          {"B8G8R8X8_UNORM", 88},
                                          {"BC6H_TYPELESS", 94},
                                          {"BC7_UNORM_SRGB", 99},
                                          {"R8G8B8A8", 28},
                                          {"R16G16", 35},
                                          {"R32", 41},
                                          {"R8G8", 49},
                                          {"R16", 54},
                                          {"R8", 61},
                                          {"BC1", 71},
                                          {"BC2", 74},
                                          {"BC3", 77},
                                          {"BC4", 80},
                                          {"BC5", 83},
                                          {"BC6H", 95},
                                          {"BC7", 98},
                                          {"r8g8b8a8_unorm", 0},
                                          {"DXGI_FORMAT_R8G8B8A8_UNORM", 0},
                                          {"B8G8R8A8_UNORM_SRGB", 0},
                                          {"R10G10B10_XR_BIAS_A2_UNORM", 0},
                                          {"B8G8R8A8_TYPELESS", 0},
                                          {"NV12", 0},
                                          {" R8", 0},
                                          {"", 0}})
        EXPECT_EQ(dxgi_format_from_name(r.name), r.format) << '"' << r.name << '"';
}

}  // namespace
