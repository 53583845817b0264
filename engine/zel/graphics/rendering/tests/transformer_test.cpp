// Static and skinning transformers: the shader texts they hand to the
// transformation shaders, the per-instance layout, and the constants their
// instances write per frame or once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/rendering/item.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/graphics/rendering/skinning_transformer_instance.hpp"
#include "engine/zel/graphics/rendering/static_transformer_instance.hpp"
#include "engine/zel/graphics/rendering/tests/hlsl_compile.hpp"
#include "engine/zel/graphics/rendering/tests/recording_constant_buffer.hpp"
#include "engine/zel/graphics/rendering/tests/test_transformation.hpp"

namespace zel::graphics::rendering {
namespace {

using testing::recording_constant_buffer;
using testing::test_transformation;
using testing::translation;
using testing::uniform_scale;

std::shared_ptr<item_coordinate_frame> make_frame(const std::string& name, const math::matrix4& m,
                                                  bool time_dependent) {
    auto t = std::make_shared<test_transformation>(m, 1.0f, time_dependent);
    return std::make_shared<item_coordinate_frame>(name, std::make_shared<chained_transformation>(t, nullptr),
                                                   math::matrix4::identity());
}

std::vector<float> floats(const recording_constant_buffer& b, std::int32_t offset, int count) {
    std::vector<float> out(static_cast<std::size_t>(count));
    std::memcpy(out.data(), b.bytes.data() + offset, out.size() * 4);
    return out;
}

// The three rows of a direction matrix at `offset`; the padding after each
// row is skipped, not written.
std::vector<float> direction_rows(const recording_constant_buffer& b, std::int32_t offset) {
    std::vector<float> out;
    for (int row = 0; row < 3; ++row)
        for (float f : floats(b, offset + row * 16, 3)) out.push_back(f);
    return out;
}

std::vector<float> rows(const math::matrix4& m, int count) {
    return {&m.elements[0][0], &m.elements[0][0] + 4 * count};
}

class transformers : public ::testing::Test {
protected:
    dx::testing::device_fixture device{1};
    symbol_table symbols;
    std::shared_ptr<static_transformer> rigid =
        std::make_shared<static_transformer>(symbols, device.device->feature_level());
    std::shared_ptr<skinning_transformer> skin =
        std::make_shared<skinning_transformer>(symbols, device.device->feature_level());
};

TEST_F(transformers, names_and_instancing_interfaces) {
    EXPECT_EQ(rigid->name(), "static");
    EXPECT_EQ(skin->name(), "skinned");
    EXPECT_TRUE(skin->instanced_vertex_interface().inputs.empty());
    EXPECT_TRUE(skin->instanced_vertex_interface().code.empty());
    ASSERT_EQ(rigid->instanced_vertex_interface().inputs.size(), 3u);
    EXPECT_EQ(rigid->instanced_vertex_interface().inputs[2].declaration, "float3x3 DirectionToWorldMatrix : NormalMatrix0");
    ASSERT_EQ(skin->fragment().inputs.size(), 2u);
    EXPECT_EQ(skin->fragment().inputs[0].declaration, "uint4 BoneIndices : BLENDINDICES0");
    ASSERT_EQ(rigid->fragment().extra_inputs.size(), 1u);
    EXPECT_EQ(rigid->fragment().extra_inputs[0].declaration, "float4 Position : SV_Position0");
    EXPECT_EQ(rigid->fragment().code.rfind("#define ZEL_REGISTER_CBV_TRANSFORMER b3\n", 0), 0u);
}

TEST_F(transformers, per_instance_layout_packs_three_matrices_into_164_bytes) {
    const input_layout_desc& layout = rigid->instance_layout();
    const struct {
        const char* semantic;
        int index, offset, format;
    } expected[] = {{"LocalToWorldMatrix", 0, 0, 2},          {"LocalToWorldMatrix", 1, 16, 2},
                    {"LocalToWorldMatrix", 2, 32, 2},         {"LocalToWorldMatrix", 3, 48, 2},
                    {"PreviousLocalToWorldMatrix", 0, 64, 2}, {"PreviousLocalToWorldMatrix", 1, 80, 2},
                    {"PreviousLocalToWorldMatrix", 2, 96, 2}, {"PreviousLocalToWorldMatrix", 3, 112, 2},
                    {"NormalMatrix", 0, 128, 6},              {"NormalMatrix", 1, 140, 6},
                    {"NormalMatrix", 2, 152, 6}};
    ASSERT_EQ(layout.m_elements.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const input_element& e = layout.m_elements[i];
        EXPECT_EQ(e.semantic_name, expected[i].semantic);
        EXPECT_EQ(e.semantic.index, expected[i].index);
        EXPECT_EQ(e.offset, expected[i].offset);
        EXPECT_EQ(e.format, expected[i].format);
        EXPECT_EQ(e.slot, 0);
        EXPECT_TRUE(e.per_instance);
        EXPECT_EQ(e.step_rate, 1);
    }
    EXPECT_EQ(layout.m_strides[0], 164);
}

// Each transformer text, with a vertex-input structure and a main that uses
// every function, compiles as a vertex shader.
TEST_F(transformers, shader_texts_compile) {
    const std::string main_body =
        "float4 main(VertexInput input) : SV_Position\n"
        "{\n"
        "    float3 n = TransformDirectionToWorld(input, float3(0, 0, 1));\n"
        "    return TransformPositionToWorld(input) + TransformPreviousPositionToWorld(input) + float4(n, 0)"
        " + GetObjectToWorldMatrix(input)[0];\n"
        "}\n";
    const struct {
        const char* what;
        std::string structure, text;
    } cases[] = {
        {"static", "struct VertexInput { float4 Position : POSITION; };\n", rigid->fragment().code},
        {"static instanced",
         "struct VertexInput { float4 Position : POSITION; float4x4 ObjectToWorldMatrix : LocalToWorldMatrix;"
         " float4x4 PreviousObjectToWorldMatrix : PreviousLocalToWorldMatrix;"
         " float3x3 DirectionToWorldMatrix : NormalMatrix; };\n",
         rigid->instanced_vertex_interface().code},
        {"skinned",
         "struct VertexInput { float4 Position : POSITION; uint4 BoneIndices : BLENDINDICES;"
         " float4 BoneWeights : BLENDWEIGHT; };\n",
         skin->fragment().code},
    };
    for (const auto& c : cases) EXPECT_EQ(testing::hlsl_errors(c.structure + c.text + main_body, "main", "vs_6_0"), "") << c.what;
}

TEST_F(transformers, static_instance_on_a_moving_frame_writes_176_bytes_every_frame) {
    auto frame = make_frame("moving", translation(1, 2, 3), true);
    frame->update(0.0f);
    frame->update(2.0f);
    static_transformer_instance instance(rigid, frame.get(), symbols, *device.device);
    EXPECT_FALSE(instance.is_static());
    EXPECT_EQ(instance.frame_count(), 1u);
    EXPECT_EQ(instance.frame(5), frame.get());
    EXPECT_TRUE(instance.supports_instancing());
    EXPECT_EQ(&instance.transformer(), rigid.get());

    recording_constant_buffer buffer;
    instance.initialize_constants(buffer);
    EXPECT_TRUE(buffer.sections.empty()) << "a moving frame has nothing to write once";
    instance.update_constants(buffer);
    instance.update_constants(buffer);
    EXPECT_EQ(buffer.plain_writes, (std::vector<std::int32_t>{176, 176}));
    EXPECT_EQ(buffer.sections, (std::vector<std::int32_t>{176, 176}));

    const std::int32_t at = 256;  // the second frame's section
    EXPECT_EQ(floats(buffer, at, 16), rows(frame->frame.local_to_world(), 4));
    EXPECT_EQ(floats(buffer, at + 64, 16), rows(frame->frame.previous_matrix(), 4));
    EXPECT_EQ(buffer.at(at + 3 * 4), 3.0f) << "translation x at time 2";
    EXPECT_EQ(buffer.at(at + 64 + 3 * 4), 1.0f) << "previous translation x, time 0";
    // Identity rotation: the direction matrix is the identity, rows padded.
    EXPECT_EQ(direction_rows(buffer, at + 128), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

    gpu_address_set published;
    instance.publish_constant_section(published);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0], 0x1000u + 256u);
}

TEST_F(transformers, static_instance_on_a_static_frame_is_written_once_and_rewritten_in_place) {
    auto frame = make_frame("still", uniform_scale(2.0f), false);
    static_transformer_instance instance(rigid, frame.get(), symbols, *device.device);
    EXPECT_TRUE(instance.is_static());

    recording_constant_buffer buffer(true);
    instance.initialize_constants(buffer);
    ASSERT_EQ(buffer.sections, (std::vector<std::int32_t>{176}));
    EXPECT_EQ(buffer.reflected_writes, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(buffer.at(0), 2.0f);
    // The direction matrix of a uniform scale 2 is scale 1/2.
    EXPECT_EQ(direction_rows(buffer, 128), (std::vector<float>{0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f}));

    // Asked again: the same section is rewritten, nothing new is taken.
    recording_constant_buffer other;
    instance.initialize_constants(other);
    EXPECT_TRUE(other.sections.empty());
    EXPECT_EQ(buffer.sections.size(), 1u);
    EXPECT_EQ(buffer.reflected_writes, (std::vector<std::int32_t>{0, 0}));
}

// An item scaled to 0 to hide it has no direction matrix: zeros are written
// and the run goes on; the position matrices are written as they are.
TEST_F(transformers, a_frame_scaled_to_zero_writes_a_zero_direction_matrix_and_reports_once) {
    auto frame = make_frame("hidden", uniform_scale(0.0f), false);
    static_transformer_instance instance(rigid, frame.get(), symbols, *device.device);
    recording_constant_buffer buffer;
    ASSERT_NO_THROW(instance.update_constants(buffer));
    ASSERT_NO_THROW(instance.update_constants(buffer));
    EXPECT_EQ(buffer.plain_writes, (std::vector<std::int32_t>{176, 176}));
    EXPECT_EQ(direction_rows(buffer, 256 + 128), std::vector<float>(9, 0.0f));
    EXPECT_EQ(buffer.at(256 + 15 * 4), 1.0f);

    direction_coordinate_frame_constant_updater updater(*frame, symbols.get("DirectionToWorldMatrix"));
    std::uint8_t bytes[48];
    constant_writer writer(bytes, sizeof bytes);
    EXPECT_FALSE(updater.reported_singular());
    EXPECT_EQ(updater.write(writer), 48);
    EXPECT_TRUE(updater.reported_singular());
}

TEST(direction_matrix, is_the_inverse_transpose_of_the_rotation_part) {
    math::matrix4 m = math::matrix4::identity();
    m[0][1] = 2.0f;  // a shear: x += 2y
    m[0][3] = 9.0f;  // translation takes no part
    float out[3][3] = {};
    ASSERT_TRUE(direction_matrix(m, out));
    // inverse = [[1,-2,0],[0,1,0],[0,0,1]], transposed.
    const float expected[3][3] = {{1, 0, 0}, {-2, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(out[i][j], expected[i][j]) << i << j;
    math::matrix4 flat = math::matrix4::identity();
    flat[2][2] = 0.0f;
    EXPECT_FALSE(direction_matrix(flat, out));
    math::matrix4 tiny = uniform_scale(1e-20f);
    EXPECT_FALSE(direction_matrix(tiny, out)) << "an inverse beyond float range is no inverse";
}

class skinning : public transformers {
protected:
    // Bone i is translated by i along x and has offset translation 0.5 along y.
    std::vector<std::shared_ptr<deformer>> bones(int count) {
        std::vector<std::shared_ptr<deformer>> out;
        for (int i = 0; i < count; ++i) {
            auto node = std::make_unique<item_node>("bone" + std::to_string(i));
            node->set_item(std::make_shared<item>(make_frame("bone", translation(float(i)), false), nullptr, 0,
                                                  nullptr, nullptr, nullptr, nullptr,
                                                  std::vector<std::shared_ptr<decal>>{}, nullptr));
            out.push_back(std::make_shared<deformer>(deformer{node.get(), translation(0.0f, 0.5f)}));
            nodes.push_back(std::move(node));
        }
        return out;
    }
    std::vector<std::unique_ptr<item_node>> nodes;
};

TEST_F(skinning, writes_64_bone_matrices_and_zeros_after_the_bones) {
    for (const int count : {3, 64, 70}) {
        SCOPED_TRACE(count);
        skinning_transformer_instance instance(skin, bones(count), symbols, *device.device);
        EXPECT_FALSE(instance.is_static());
        EXPECT_FALSE(instance.supports_instancing());
        EXPECT_EQ(instance.frame_count(), static_cast<std::size_t>(count));
        EXPECT_EQ(instance.frame(1), nodes[nodes.size() - count + 1]->item()->frame.get());
        recording_constant_buffer buffer;
        instance.initialize_constants(buffer);
        EXPECT_TRUE(buffer.sections.empty());
        std::fill(buffer.bytes.begin(), buffer.bytes.end(), 0xCD);
        instance.update_constants(buffer);
        ASSERT_EQ(buffer.sections, (std::vector<std::int32_t>{8192}));
        const int written = std::min(count, 64);
        for (int half = 0; half < 2; ++half) {
            const std::int32_t base = half * 3072;
            for (int i = 0; i < 64; ++i) {
                const std::vector<float> row0 = floats(buffer, base + i * 48, 4);
                const std::vector<float> row1 = floats(buffer, base + i * 48 + 16, 4);
                if (i < written && half == 0) {
                    EXPECT_EQ(row0, (std::vector<float>{1, 0, 0, float(i)})) << i;
                    EXPECT_EQ(row1, (std::vector<float>{0, 1, 0, 0.5f})) << i;
                } else if (i < written) {
                    // Previous copies never read before: the identity.
                    EXPECT_EQ(row0, (std::vector<float>{1, 0, 0, 0})) << i;
                    EXPECT_EQ(row1, (std::vector<float>{0, 1, 0, 0.5f})) << i;
                } else {
                    EXPECT_EQ(floats(buffer, base + i * 48, 12), std::vector<float>(12, 0.0f)) << i;
                }
            }
        }
        // Exactly 6,144 bytes written: the rest of the declared 8,192 is untouched.
        EXPECT_EQ(buffer.bytes[6144], 0xCD);
    }
}

TEST_F(skinning, previous_matrices_lag_once_the_copies_are_in_use) {
    auto deformers = bones(2);
    item_coordinate_frame& moving = *nodes[1]->item()->frame;
    skinning_transformer_instance instance(skin, deformers, symbols, *device.device);
    recording_constant_buffer buffer;
    instance.update_constants(buffer);
    EXPECT_TRUE(moving.previous->in_use) << "the first write marks the copies in use";
    moving.update(1.0f);
    instance.update_constants(buffer);
    const std::int32_t second = 8192;
    EXPECT_EQ(buffer.at(second + 48 + 12), 1.0f) << "current translation";
    EXPECT_EQ(buffer.at(second + 3072 + 48 + 12), 1.0f) << "previous: the frame before this update";
    EXPECT_EQ(buffer.at(second + 3072 + 12), 0.0f);
}

}  // namespace
}  // namespace zel::graphics::rendering
