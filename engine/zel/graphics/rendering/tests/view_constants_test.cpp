// The view constant block: layout, values computed from the view, the frame
// observations, and the errors of the two inverses.
#include "engine/zel/graphics/rendering/view_constants.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/zel/dx/dx_shader_reflection.hpp"
#include "engine/zel/dx/dxil_reflection.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/constant_buffer.hpp"
#include "engine/zel/graphics/constant_buffer_reflection.hpp"
#include "engine/zel/graphics/rendering/coordinate_frame.hpp"
#include "engine/zel/graphics/rendering/tests/memory_constant_buffer.hpp"
#include "engine/zel/graphics/rendering/tests/test_view.hpp"
#include "engine/zel/graphics/rendering/view.hpp"
#include "engine/zel/graphics/shader_reflection.hpp"
#include "engine/zel/math/matrix_not_invertible.hpp"
#include "platform/dxc/shader_container.hpp"

namespace zel::graphics::rendering {
namespace {

class test_frame final : public observable_coordinate_frame {
public:
    const math::matrix4& local_to_world() override { return m; }
    const math::matrix4& world_to_local() override { return m; }
    bool is_time_dependent() const override { return true; }
    observable<coordinate_frame_changed>& changed_observable() override { return changed; }
    math::matrix4 m = math::matrix4::identity();
    basic_observable<coordinate_frame_changed> changed;
};

using testing::diagonal;
using testing::perspective;
using testing::test_view;
using testing::translation;

std::string read_library_file(const std::string& relative) {
    const char* root = std::getenv("PROJECT_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : PROJECT_SOURCE_DIR) + "/content/" + relative);
    EXPECT_TRUE(in) << relative;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compiles with the engine's switches (row-major matrices) and reflects.
std::unique_ptr<shader_reflection> compile_and_reflect(symbol_table& symbols, const std::string& source) {
    com_ptr<IDxcCompiler> compiler;
    com_ptr<IDxcLibrary> library;
    com_ptr<IDxcContainerReflection> container;
    EXPECT_EQ(DxcCreateInstance(CLSID_DxcCompiler, IID_PPV_ARGS(compiler.receive())), S_OK);
    EXPECT_EQ(DxcCreateInstance(CLSID_DxcLibrary, IID_PPV_ARGS(library.receive())), S_OK);
    EXPECT_EQ(DxcCreateInstance(CLSID_DxcContainerReflection, IID_PPV_ARGS(container.receive())), S_OK);
    com_ptr<IDxcBlobEncoding> blob;
    library->CreateBlobWithEncodingFromPinned(source.data(), static_cast<UINT32>(source.size()), DXC_CP_UTF8,
                                              blob.receive());
    const wchar_t* arguments[] = {L"-Ges", L"-Zpr"};
    com_ptr<IDxcOperationResult> operation;
    EXPECT_EQ(compiler->Compile(blob.get(), L"view_constants", L"main", L"ps_6_0", arguments, 2, nullptr, 0, nullptr,
                                operation.receive()),
              S_OK);
    com_ptr<IDxcBlob> code;
    operation->GetResult(code.receive());
    if (!code) {
        com_ptr<IDxcBlobEncoding> errors;
        operation->GetErrorBuffer(errors.receive());
        ADD_FAILURE() << std::string(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
        return nullptr;
    }
    com_ptr<ID3D12ShaderReflection> native;
    dx::reflect_dxil_bytecode(library.get(), container.get(), static_cast<const unsigned char*>(code->GetBufferPointer()),
                              static_cast<unsigned int>(code->GetBufferSize()), native);
    return dx::build_shader_reflection(symbols, native.get());
}

class view_constants_test : public ::testing::Test {
protected:
    detail::view_constants make() { return detail::view_constants(symbols, *device.device, v, nullptr); }

    std::vector<float> floats(const detail::view_constants& block, const char* name) {
        const auto* entry = block.binding().reflection()->find(name);
        EXPECT_NE(entry, nullptr) << name;
        std::vector<float> out(static_cast<std::size_t>(entry->size) / sizeof(float));
        std::memcpy(out.data(), buffer.bytes.data() + entry->offset, static_cast<std::size_t>(entry->size));
        return out;
    }
    static std::vector<float> flat(const math::matrix4& m) { return {&m.elements[0][0], &m.elements[0][0] + 16}; }

    dx::testing::device_fixture device{1};
    symbol_table symbols;
    test_view v;
    testing::memory_constant_buffer buffer;
};

TEST_F(view_constants_test, layout_places_the_constants_at_their_offsets) {
    auto block = make();
    const auto& reflection = *block.binding().reflection();
    // The constants end at 1116; the section itself is whole rows.
    const auto* last = reflection.find("FocalPlaneDistance");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->offset + last->size, 1116);
    EXPECT_EQ(reflection.size(), 1120);
    const struct {
        const char* name;
        int offset;
        int size;
    } cases[] = {
        {"WorldToViewMatrix", 0, 64},         {"WorldToTargetMatrix", 640, 64},
        {"LeftViewClipPlane", 704, 16},       {"TopViewClipPlane", 752, 16},
        {"TargetSize", 768, 8},               {"OneOverTargetSize", 776, 8},
        {"ZProjection", 784, 8},              {"EyePositionInWorld", 800, 12},
        {"PreviousEyePositionInWorld", 816, 12}, {"ViewHeightToTexelsScale", 828, 4},
        {"ViewDistanceToWScaleBias", 832, 8}, {"ViewZNormalizationScaleBias", 840, 8},
        {"NoJitterWorldToViewClipMatrix", 848, 64}, {"NoJitterTargetToViewMatrix", 1040, 64},
        {"ProjectedPixelSize", 1104, 8},      {"FocalPlaneDistance", 1112, 4},
    };
    for (const auto& c : cases) {
        const auto* entry = reflection.find(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->offset, c.offset) << c.name;
        EXPECT_EQ(entry->size, c.size) << c.name;
    }
    EXPECT_EQ(block.constants().entries().size(), 29u);
    for (const auto& e : block.constants().entries()) EXPECT_NE(e.updater, nullptr);
}

TEST_F(view_constants_test, values_are_computed_from_the_view_on_every_write) {
    auto block = make();
    block.write(buffer);

    EXPECT_EQ(floats(block, "WorldToViewMatrix"), flat(v.m[1]));
    EXPECT_EQ(floats(block, "ViewToViewClipMatrix"), flat(v.projection));
    EXPECT_EQ(floats(block, "ViewClipToViewMatrix"), flat(v.m[0]));
    EXPECT_EQ(floats(block, "WorldToTargetMatrix"), flat(v.m[9]));
    EXPECT_EQ(floats(block, "NoJitterTargetToViewMatrix"), flat(v.m[4]));
    EXPECT_EQ(floats(block, "NoJitterPreviousWorldToViewClipMatrix"), flat(v.m[7]));
    EXPECT_EQ(floats(block, "ViewToTargetMatrix"), flat(diagonal(0.5f, 0.25f, 1.0f, 1.0f)));
    auto target_to_world = v.view_to_world;
    target_to_world[0][0] = 2.0f;
    target_to_world[1][1] = 4.0f;
    EXPECT_EQ(floats(block, "TargetToWorldMatrix"), flat(target_to_world));
    EXPECT_EQ(floats(block, "TargetSize"), (std::vector<float>{1920.0f, 1080.0f}));
    EXPECT_EQ(floats(block, "OneOverTargetSize"), (std::vector<float>{1.0f / 1920.0f, 1.0f / 1080.0f}));
    EXPECT_EQ(floats(block, "EyePositionInWorld"), (std::vector<float>{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(floats(block, "PreviousEyePositionInWorld"), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(floats(block, "ViewHeightToTexelsScale")[0], 2.0f * 0.5f * 1080.0f);
    EXPECT_EQ(floats(block, "ViewDistanceToWScaleBias"), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(floats(block, "ViewZNormalizationScaleBias"), (std::vector<float>{0.25f, 0.75f}));
    // The near distance, not a focus distance.
    EXPECT_EQ(floats(block, "FocalPlaneDistance"), (std::vector<float>{0.5f}));

    // Pixel size at the near plane of a symmetric perspective: 2n/(s·size).
    const auto pixel = floats(block, "ProjectedPixelSize");
    EXPECT_FLOAT_EQ(pixel[0], 2.0f * 0.5f / (1.5f * 1920.0f));
    EXPECT_FLOAT_EQ(pixel[1], 2.0f * 0.5f / (2.0f * 1080.0f));

    // x + y/d is 1 at the near distance and 0 at the far one.
    const auto z = floats(block, "ZProjection");
    EXPECT_NEAR(z[0] + z[1] / v.n, 1.0f, 1e-5f);
    EXPECT_NEAR(z[0] + z[1] / v.f, 0.0f, 1e-5f);

    // A new state shows on the next write without any notification.
    v.view_to_world = translation(7.0f, 8.0f, 9.0f);
    block.write(buffer);
    EXPECT_EQ(floats(block, "EyePositionInWorld"), (std::vector<float>{7.0f, 8.0f, 9.0f}));
}

TEST_F(view_constants_test, clip_planes_are_negative_inside_the_view_volume) {
    auto block = make();
    block.write(buffer);
    const float inside[3] = {0.0f, 0.0f, -1.0f};
    for (const char* name : {"LeftViewClipPlane", "RightViewClipPlane", "BottomViewClipPlane", "TopViewClipPlane"}) {
        const auto p = floats(block, name);
        EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1.0f, 1e-5f) << name;
        EXPECT_LT(p[0] * inside[0] + p[1] * inside[1] + p[2] * inside[2] + p[3], 0.0f) << name;
    }
    // The left plane of x·s = -(-z) passes through (-1/s, 0, -1) and is
    // positive further left.
    const auto left = floats(block, "LeftViewClipPlane");
    EXPECT_NEAR(left[0] * (-1.0f / 1.5f) - left[2] + left[3], 0.0f, 1e-5f);
    EXPECT_GT(left[0] * -2.0f - left[2] + left[3], 0.0f);
}

TEST_F(view_constants_test, singular_inverses_throw_and_stop_the_write) {
    {
        v.previous_world_to_view = math::matrix4{};
        auto block = make();
        try {
            block.write(buffer);
            FAIL() << "expected matrix_not_invertible";
        } catch (const math::matrix_not_invertible& e) {
            EXPECT_NE(std::string(e.what()).find("could not invert previous worlf to view matrix"), std::string::npos);
        }
        // Constants after the failing one keep the section's old bytes.
        const auto* entry = block.binding().reflection()->find("FocalPlaneDistance");
        EXPECT_EQ(buffer.bytes[static_cast<std::size_t>(entry->offset)], 0xCD);
    }
    v.previous_world_to_view = math::matrix4::identity();
    v.target_to_view = math::matrix4{};
    auto block = make();
    try {
        block.write(buffer);
        FAIL() << "expected matrix_not_invertible";
    } catch (const math::matrix_not_invertible& e) {
        EXPECT_NE(std::string(e.what()).find("target_to_view not invertible"), std::string::npos);
    }
}

TEST_F(view_constants_test, three_updaters_watch_the_frame_until_the_block_ends) {
    test_frame frame;
    v.frame = &frame;
    {
        auto block = make();
        block.write(buffer);
        for (const auto& e : block.constants().entries()) EXPECT_FALSE(e.updater->is_dirty());
        frame.changed.notify({});
        std::vector<std::string> dirty;
        for (const auto& e : block.constants().entries())
            if (e.updater->is_dirty()) dirty.push_back(symbols.name(e.name));
        std::sort(dirty.begin(), dirty.end());
        EXPECT_EQ(dirty, (std::vector<std::string>{"EyePositionInWorld", "ViewToWorldMatrix", "WorldToViewClipMatrix"}));
    }
    // The ended block removed its observers: notifying touches nothing.
    frame.changed.notify({});
}

TEST_F(view_constants_test, a_view_without_frame_is_written_in_full) {
    auto block = make();
    block.write(buffer);
    // 0xCDCDCDCD left in any constant means it was skipped.
    for (const auto& entry : block.binding().reflection()->entries())
        for (std::int32_t i = entry.offset; i < entry.offset + entry.size; i += 4) {
            std::uint32_t word;
            std::memcpy(&word, buffer.bytes.data() + i, 4);
            EXPECT_NE(word, 0xCDCDCDCDu) << "offset " << i;
        }
}

// The shader library's declaration of the block, compiled and reflected by
// the shader compiler, has the offsets the engine writes.
TEST_F(view_constants_test, shader_library_declaration_reflects_to_the_same_offsets) {
    const std::string source = read_library_file("shaders/library/view_constants.hlsl") + R"(
ConstantBuffer<ViewConstantsStruct> ViewConstants : register(b0);
float4 main(float4 position : SV_Position) : SV_Target {
    float4 sum = mul(ViewConstants.WorldToViewClipMatrix, float4(position.xyz, 1));
    sum += mul(ViewConstants.NoJitterTargetToViewMatrix, position) + ViewConstants.TopViewClipPlane;
    sum.xy += ViewConstants.ProjectedPixelSize + ViewConstants.ZProjection;
    sum.xyz += ViewConstants.EyePositionInWorld + ViewConstants.PreviousEyePositionInWorld;
    return sum + ViewConstants.FocalPlaneDistance + ViewConstants.ViewHeightToTexelsScale;
}
)";
    const auto reflection = compile_and_reflect(symbols, source);
    ASSERT_NE(reflection, nullptr);
    ASSERT_EQ(reflection->constant_buffer_descriptions.size(), 1u);
    const auto& shader_entries = reflection->constant_buffer_descriptions[0]->entries();

    auto block = make();
    const auto& engine_entries = block.binding().reflection()->entries();
    ASSERT_EQ(shader_entries.size(), engine_entries.size());
    for (std::size_t i = 0; i < engine_entries.size(); ++i) {
        EXPECT_EQ(shader_entries[i].name, engine_entries[i].name);
        EXPECT_EQ(shader_entries[i].offset, engine_entries[i].offset) << engine_entries[i].name;
        EXPECT_EQ(shader_entries[i].size, engine_entries[i].size) << engine_entries[i].name;
    }
}

}  // namespace
}  // namespace zel::graphics::rendering
