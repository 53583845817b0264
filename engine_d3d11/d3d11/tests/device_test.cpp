#include <gtest/gtest.h>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_child.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "engine_d3d11/d3d11/feature_level.hpp"
#include "engine_d3d11/d3d11/tests/d3d11_test_support.hpp"

namespace {

using namespace zel::d3d11;
using namespace zel::d3d11::device_testing;

constexpr D3D_FEATURE_LEVEL L11_1 = D3D_FEATURE_LEVEL_11_1, L11_0 = D3D_FEATURE_LEVEL_11_0,
                            L10_0 = D3D_FEATURE_LEVEL_10_0, L9_3 = D3D_FEATURE_LEVEL_9_3,
                            L9_2 = D3D_FEATURE_LEVEL_9_2, L9_1 = D3D_FEATURE_LEVEL_9_1;

std::vector<std::string> creation_calls() {
    std::vector<std::string> calls;
    for (const auto& line : platform::d3d11::call_trace())
        if (line.rfind("D3D11CreateDevice(", 0) == 0) calls.push_back(line);
    return calls;
}

TEST(D3D11DeviceCreation, RetriesOnceWithoutElevenOneAndReportsFailures) {
    struct row {
        const char* name;
        int runtime_minor;
        std::initializer_list<D3D_FEATURE_LEVEL> levels;
        std::size_t calls;
        bool created;
        D3D_FEATURE_LEVEL level;
    };
    const row rows[] = {
        {"11.0 runtime: retried without 11_1", 0, {L11_1, L11_0, L10_0}, 2, true, L11_0},
        {"11.1 runtime: taken at once", 1, {L11_1, L11_0, L10_0}, 1, true, L11_1},
        {"a failing list not starting with 11_1", 0, {L11_0, L11_1}, 1, false, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        device_setup setup(machine(r.runtime_minor), r.levels);
        platform::d3d11::scoped_call_trace trace;
        zel::testing::log_capture log;
        try {
            device d(setup.parameters);
            EXPECT_TRUE(r.created);
            EXPECT_EQ(d.level().native(), r.level);
            const auto lines = log.messages();
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[1], r.level == L11_0 ? "Feature Level: 11.0" : "Feature Level: 11.1");
            EXPECT_EQ(d.native1() != nullptr, r.runtime_minor == 1);
        } catch (const function_error& e) {
            EXPECT_FALSE(r.created);
            const auto texts = context_texts(e);
            ASSERT_EQ(texts.size(), 3u);
            EXPECT_EQ(texts[0], "D3D11CreateDevice");
            EXPECT_EQ(texts[1].rfind("DX11 call failed [-2147024809].", 0), 0u);
            EXPECT_EQ(texts[2].rfind("File: device\nLine: ", 0), 0u) << texts[2];
            EXPECT_NE(texts[2].find("\n\nExpression: result"), std::string::npos);
        }
        EXPECT_EQ(creation_calls().size(), r.calls);
    }
}

TEST(D3D11DeviceCreation, TheReferenceDriverTakesElevenOneAndElevenWithoutAdapterOrFlags) {
    device_setup setup(machine(1), {L9_1});
    setup.parameters.driver_type = D3D_DRIVER_TYPE_REFERENCE;
    setup.parameters.flags = D3D11_CREATE_DEVICE_DEBUG;
    platform::d3d11::scoped_call_trace trace;
    device d(setup.parameters);
    EXPECT_EQ(creation_calls(), std::vector<std::string>{"D3D11CreateDevice(null, 2, 0, [45312, 45056], 2)"});
    EXPECT_EQ(d.level().native(), L11_1);

    // WARP drops the adapter and the flags but keeps the levels.
    setup.parameters.driver_type = D3D_DRIVER_TYPE_WARP;
    setup.parameters.feature_levels = {L10_0};
    device warp(setup.parameters);
    EXPECT_EQ(creation_calls().back(), "D3D11CreateDevice(null, 5, 0, [40960], 1)");
}

TEST(D3D11DeviceCreation, LevelNineOneNeedsHardwarePcfShadows) {
    struct row {
        const char* name;
        D3D_FEATURE_LEVEL level;
        bool shadow_support;
        bool pcf_allowed;
        bool created;
    };
    const row rows[] = {
        {"9_1 without shadow support", L9_1, false, true, false},
        {"9_1 with PCF off", L9_1, true, false, false},
        {"9_1 with both", L9_1, true, true, true},
        {"9_2 without shadow support", L9_2, false, true, true},
        {"9_2 with PCF off", L9_2, true, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto description = machine(1, r.level);
        description.adapters[0].features.d3d11.d3d9_shadow_support = r.shadow_support;
        device_setup setup(description, {r.level});
        setup.parameters.hardware_pcf = r.pcf_allowed;
        if (!r.created) {
            try {
                device d(setup.parameters);
                ADD_FAILURE() << "created";
            } catch (const zel::exceptions::any_error& e) {
                EXPECT_STREQ(e.what(), "Hardware PCF shadows are required on feature level 9.1 devices!");
            }
            continue;
        }
        device d(setup.parameters);
        EXPECT_EQ(d.level().native(), r.level);
        EXPECT_EQ(d.level().support().hardware_pcf_shadows, r.shadow_support && r.pcf_allowed);
    }
}

TEST(D3D11DeviceCreation, MinimumPrecisionFollowsTheSettingAndTheHardware) {
    struct row {
        D3D_FEATURE_LEVEL level;
        std::int32_t setting;
        bool expected;
    };
    const row rows[] = {
        {L9_3, -1, true}, {L10_0, -1, false}, {L9_3, 0, false}, {L10_0, 0, false}, {L9_3, 1, true}, {L10_0, 1, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.level) + " " + std::to_string(r.setting));
        auto description = machine(1, r.level);
        description.adapters[0].features.d3d11.pixel_shader_min_precision = D3D11_SHADER_MIN_PRECISION_10_BIT;
        device_setup setup(description, {r.level});
        setup.parameters.min_precision = r.setting;
        device d(setup.parameters);
        EXPECT_EQ(d.level().support().min_precision_shaders, r.expected);
    }
}

TEST(D3D11DeviceCreation, BackBufferFormatsFollowTheLevelAndRgb565Support) {
    struct row {
        const char* name;
        D3D_FEATURE_LEVEL level;
        bool rgb565;
        std::array<DXGI_FORMAT, 3> formats;  // back buffer, optimized, post-processing
    };
    const row rows[] = {
        {"9_3 with B5G6R5", L9_3, true, {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_B5G6R5_UNORM, DXGI_FORMAT_B5G6R5_UNORM}},
        {"9_3 without", L9_3, false, {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM}},
        {"11_0", L11_0, true,
         {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, DXGI_FORMAT_R11G11B10_FLOAT}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto description = machine(1, r.level);
        if (!r.rgb565) description.adapters[0].features.d3d11.format_support = {{DXGI_FORMAT_B5G6R5_UNORM, 0}};
        device_setup setup(description, {r.level});
        device d(setup.parameters);
        EXPECT_EQ(d.level().support().rgb565_textures, r.rgb565);
        EXPECT_EQ(d.level().backbuffer_format(), r.formats[0]);
        EXPECT_EQ(d.level().optimized_backbuffer_format(), r.formats[1]);
        EXPECT_EQ(d.level().postprocessing_backbuffer_format(), r.formats[2]);
    }
}

TEST(D3D11DeviceCreation, LogsTheCapabilitiesOfAnElevenZeroDevice) {
    device_setup setup(machine(0, L11_0), {L11_0});
    zel::testing::log_capture log;
    device d(setup.parameters);
    const std::vector<std::string> expected = {
        "Driver type: 0",
        "Feature Level: 11.0",
        "THREADING.DriverConcurrentCreates: 1",
        "THREADING.DriverCommandLists: 1",
        "DOUBLES.DoublePrecisionFloatShaderOps: 1",
        "D3D10_X_HARDWARE_OPTIONS.ComputeShaders_Plus_RawAndStructuredBuffers_Via_Shader_4_x: 1",
        "D3D11_OPTIONS not supported.",
        "ARCHITECTURE_INFO not supported.",
        "D3D9_OPTIONS not supported.",
        "D3D9_SHADOW_SUPPORT not supported.",
        "SHADER_MIN_PRECISION_SUPPORT not supported.",
        "RGB 565 supported: 0",
        "Half float vertex data: 1",
        "Backbuffer format: 29",
        "Optimized backbuffer format: 29",
        "Postprocessing backbuffer format: 26",
    };
    EXPECT_EQ(log.messages(), expected);
    EXPECT_EQ(d.native1(), nullptr);
}

TEST(D3D11DeviceCreation, AFailingQueryLogsItsNotSupportedLineAndCountsAsZero) {
    device_setup setup(machine(1, L11_0), {L11_0});
    platform::scoped_faults faults;
    platform::inject_fault("ID3D11Device::CheckFeatureSupport(D3D11_FEATURE_THREADING)", E_FAIL);
    platform::inject_fault("ID3D11Device::CheckFeatureSupport(D3D11_FEATURE_D3D11_OPTIONS)", E_INVALIDARG);
    zel::testing::log_capture log;
    device d(setup.parameters);
    const auto lines = log.messages();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[2], "THREADING not supported.");
    EXPECT_EQ(lines[3], "DOUBLES.DoublePrecisionFloatShaderOps: 1");
    EXPECT_EQ(lines[5], "D3D11_OPTIONS not supported.");
    EXPECT_EQ(lines[6], "ARCHITECTURE_INFO.TileBasedDeferredRenderer: 0");
    EXPECT_FALSE(d.level().threading().DriverConcurrentCreates);
    // Without the options record the 11.1 interfaces are not asked for.
    EXPECT_EQ(d.native1(), nullptr);
}

TEST(D3D11DeviceCreation, OwnsAnImmediateContextOverTheElevenOneInterfaceWhereThereIsOne) {
    for (int minor : {0, 1}) {
        SCOPED_TRACE(minor);
        device_setup setup(machine(minor, L11_0), {L11_0});
        setup.parameters.multi_gpu = true;
        device d(setup.parameters);
        ASSERT_TRUE(d.immediate_context());
        EXPECT_TRUE(d.immediate_context()->is_immediate());
        EXPECT_TRUE(d.immediate_context()->multi_gpu());
        EXPECT_EQ(d.immediate_context()->native1() != nullptr, minor == 1);
        EXPECT_EQ(d.immediate_context()->native()->GetType(), D3D11_DEVICE_CONTEXT_IMMEDIATE);
    }
}

// A child of the device's collection that nothing else knows of.
class plain_child : public device_child {
public:
    using device_child::device_child;
};

TEST(D3D11DeviceChildren, DestroyingAChildThatNeverJoinedDoesNotThrow) {
    device_setup setup(machine(1, L11_0), {L11_0});
    device d(setup.parameters);
    { plain_child child(d.children()); }
    // One that joined leaves when it ends.
    auto& collection = static_cast<detail::basic_device_child_collection&>(d.children());
    const std::size_t before = collection.children().size();
    {
        plain_child child(d.children());
        d.children().add(&child);
        EXPECT_EQ(collection.children().size(), before + 1);
    }
    EXPECT_EQ(collection.children().size(), before);
}

TEST(D3D11DeviceChildren, RemovingAChildTwiceFails) {
    detail::basic_device_child_collection collection;
    plain_child child(collection);
    collection.add(&child);
    collection.remove(&child);
    try {
        collection.remove(&child);
        FAIL() << "removed twice";
    } catch (const d3d11_error& e) {
        EXPECT_STREQ(e.what(), "Direct3D11 device child object not found.");
    }
}

TEST(D3D11FeatureLevel, ShaderProfilesFollowTheLevel) {
    struct row {
        D3D_FEATURE_LEVEL level;
        int major;
        int minor;
    };
    const row rows[] = {{L9_1, 4, -3}, {L9_2, 4, -2}, {L9_3, 4, -1}, {L10_0, 4, 0},
                        {D3D_FEATURE_LEVEL_10_1, 4, 1}, {L11_0, 5, 0}, {L11_1, 5, 0}};
    for (const auto& r : rows) {
        const feature_level level(r.level, {}, {}, {});
        EXPECT_EQ(level.shader_profile_major_version(), r.major) << r.level;
        EXPECT_EQ(level.shader_profile_minor_version(), r.minor) << r.level;
    }
    const feature_level twelve(D3D_FEATURE_LEVEL_12_0, {}, {}, {});
    EXPECT_THROW(twelve.shader_profile_major_version(), d3d11_error);
    try {
        const feature_level too_low(static_cast<D3D_FEATURE_LEVEL>(0x9000), {}, {}, {});
        FAIL() << "made";
    } catch (const d3d11_error& e) {
        const auto texts = context_texts(e);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], "Unsupported feature level.");
        EXPECT_EQ(texts[1].rfind("File: feature_level\n", 0), 0u);
        EXPECT_NE(texts[1].find("Expression: native >= D3D_FEATURE_LEVEL_9_1"), std::string::npos);
    }
}

}  // namespace
