#include "engine/zel/graphics/rendering/skinning_transformer.hpp"

#include "engine/zel/graphics/rendering/static_transformer.hpp"
#include "engine/zel/graphics/shader_defines.hpp"

namespace zel::graphics::rendering {

namespace {

// The first weight is never read: it is one minus the other three.
std::string accumulate(const std::string& function, const std::string& array) {
    return "float3x4 " + function + "(uint4 indices, float4 weights)\n"
           "{\n"
           "    return " + array + "[indices.x] * (1.0 - weights.y - weights.z - weights.w) + " +
           array + "[indices.y] * weights.y + " + array + "[indices.z] * weights.z + " + array +
           "[indices.w] * weights.w;\n"
           "}\n"
           "\n";
}

std::string skinned(const std::string& signature, const std::string& accumulator, const std::string& result) {
    return signature + "\n"
           "{\n"
           "    float3x4 objectToWorld = " + accumulator + "(input.BoneIndices, input.BoneWeights);\n"
           "    return " + result + ";\n"
           "}\n"
           "\n";
}

}  // namespace

skinning_transformer::skinning_transformer(symbol_table& symbols, const feature_level&) {
    const shader_variable_factory make(symbols, true);
    vertex_interface_.inputs = {make.make(13, "BoneIndices", "BLENDINDICES"), make.make(4, "BoneWeights", "BLENDWEIGHT")};
    vertex_interface_.extra_inputs = {make.make(4, "Position", "SV_Position")};
    vertex_interface_.code =
        define_cbv_register("TRANSFORMER", 3) +
        "#define DEFORMERS 64\n"
        "cbuffer TransformerConstants : register(" + cbv_register_name("TRANSFORMER") + ")\n"
        "{\n"
        "    float3x4 object_to_world_matrices[DEFORMERS];\n"
        "    float3x4 previous_object_to_world_matrices[DEFORMERS];\n"
        "};\n"
        "\n" +
        accumulate("AccumulateDeformers", "object_to_world_matrices") +
        accumulate("AccumulateDeformersPrevious", "previous_object_to_world_matrices") +
        "float4 SkinPosition(float4 x, float3x4 objectToWorld)\n"
        "{\n"
        "    float3 Pos = mul(objectToWorld, x);\n"
        "    return float4(Pos, 1);\n"
        "}\n"
        "\n" +
        inverse_3x3_function +
        "float3 SkinDirection(float3 x, float3x4 objectToWorld)\n"
        "{\n"
        "    return normalize(mul(transpose(Inverse3x3((float3x3)objectToWorld)), x));\n"
        "}\n"
        "\n" +
        skinned("float4x4 GetObjectToWorldMatrix(VertexInput input)", "AccumulateDeformers",
                "float4x4(objectToWorld, float4(0, 0, 0, 1))") +
        skinned("float3x3 GetInverseTransposeObjectToWorldMatrix(VertexInput input)", "AccumulateDeformers",
                "transpose(Inverse3x3((float3x3)objectToWorld))") +
        skinned("float4 TransformPositionToWorld(VertexInput input)", "AccumulateDeformers",
                "SkinPosition(input.Position, objectToWorld)") +
        skinned("float4 TransformPreviousPositionToWorld(VertexInput input)", "AccumulateDeformersPrevious",
                "SkinPosition(input.Position, objectToWorld)") +
        skinned("float3 TransformDirectionToWorld(VertexInput input, float3 x)", "AccumulateDeformers",
                "SkinDirection(x, objectToWorld)");
}

const std::string& skinning_transformer::name() const {
    static const std::string text = "skinned";
    return text;
}

}  // namespace zel::graphics::rendering
