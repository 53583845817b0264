#include "engine/zel/graphics/rendering/static_transformer.hpp"

#include "engine/zel/graphics/input_layout_builder.hpp"
#include "engine/zel/graphics/shader_defines.hpp"

namespace zel::graphics::rendering {

const char* const inverse_3x3_function =
    "float3x3 Inverse3x3(float3x3 m)\n"
    "{\n"
    "    float3x3 n;\n"
    "    n._11 = m._33 * m._22 - m._32 * m._23;\n"
    "    n._12 = m._32 * m._13 - m._33 * m._12;\n"
    "    n._13 = m._23 * m._12 - m._22 * m._13;\n"
    "    n._21 = m._31 * m._23 - m._33 * m._21;\n"
    "    n._22 = m._33 * m._11 - m._31 * m._13;\n"
    "    n._23 = m._21 * m._13 - m._23 * m._11;\n"
    "    n._31 = m._32 * m._21 - m._31 * m._22;\n"
    "    n._32 = m._31 * m._12 - m._32 * m._11;\n"
    "    n._33 = m._22 * m._11 - m._21 * m._12;\n"
    "    n /= m._11 * n._11 + m._21 * n._12 + m._31 * n._13;\n"
    "    return n;\n"
    "}\n"
    "\n";

namespace {

const char* const common_functions =
    "#line 166 \"static_transformer\"\n"
    "float3 TransformDirectionToWorld(VertexInput input, float3 x)\n"
    "{\n"
    "    return normalize(mul(GetInverseTransposeObjectToWorldMatrix(input), x));\n"
    "}\n"
    "\n"
    "float4 TransformPositionToWorld(VertexInput input)\n"
    "{\n"
    "    return mul(GetObjectToWorldMatrix(input), input.Position);\n"
    "}\n"
    "\n"
    "float4 TransformPreviousPositionToWorld(VertexInput input)\n"
    "{\n"
    "    return mul(GetPreviousObjectToWorldMatrix(input), input.Position);\n"
    "}\n"
    "\n";

std::string getters(const std::string& prefix) {
    return "float4x4 GetObjectToWorldMatrix(VertexInput input)\n"
           "{\n"
           "    return " + prefix + "ObjectToWorldMatrix;\n"
           "}\n"
           "\n"
           "float3x3 GetInverseTransposeObjectToWorldMatrix(VertexInput input)\n"
           "{\n"
           "    return " + prefix + "DirectionToWorldMatrix;\n"
           "}\n"
           "\n"
           "float4x4 GetPreviousObjectToWorldMatrix(VertexInput input)\n"
           "{\n"
           "    return " + prefix + "PreviousObjectToWorldMatrix;\n"
           "}\n"
           "\n";
}

// The common functions' line directive comes first, then the inverse they
// may use, then the three transforms.
std::string common_text() {
    const std::string common = common_functions;
    const std::size_t line_end = common.find('\n') + 1;
    return common.substr(0, line_end) + inverse_3x3_function + common.substr(line_end);
}

}  // namespace

static_transformer::static_transformer(symbol_table& symbols, const feature_level&) {
    const shader_variable_factory make(symbols, true);
    const shader_variable position = make.make(4, "Position", "SV_Position");

    vertex_interface_.extra_inputs = {position};
    vertex_interface_.code = define_cbv_register("TRANSFORMER", 3) +
                             "#line 186 \"static_transformer\"\n"
                             "cbuffer TransformerConstants : register(" + cbv_register_name("TRANSFORMER") + ")\n"
                             "{\n"
                             "    float4x4 ObjectToWorldMatrix;\n"
                             "    float4x4 PreviousObjectToWorldMatrix;\n"
                             "    float3x3 DirectionToWorldMatrix;\n"
                             "};\n"
                             "\n" +
                             getters("") + common_text();

    instanced_vertex_interface_.inputs = {make.make(15, "ObjectToWorldMatrix", "LocalToWorldMatrix"),
                                          make.make(15, "PreviousObjectToWorldMatrix", "PreviousLocalToWorldMatrix"),
                                          make.make(14, "DirectionToWorldMatrix", "NormalMatrix")};
    instanced_vertex_interface_.extra_inputs = {position};
    instanced_vertex_interface_.code = "#line 203 \"static_transformer\"\n" + getters("input.") + common_text();

    std::int32_t element_count = 0;
    for (const shader_variable& v : instanced_vertex_interface_.inputs) element_count += v.rows == 3 ? 3 : 4;
    input_layout_builder builder(symbols, element_count);
    for (const shader_variable& v : instanced_vertex_interface_.inputs) {
        // A float3x3 is three rows of three floats; anything else four of four.
        const bool three_rows = v.rows == 3 && v.columns == 3;
        for (std::int32_t row = 0; row < (three_rows ? 3 : 4); ++row)
            builder.add_element(v.semantic_name, row, three_rows ? 6 : 2, 0, true, 1);
    }
    builder.build(instance_layout_);
}

const std::string& static_transformer::name() const {
    static const std::string text = "static";
    return text;
}

}  // namespace zel::graphics::rendering
