// The HLSL text both compilers put in front of every shader. Cache entries
// of DXC hash it with the source, so any change here invalidates them.
#include "sdk/vq_gfx_project/vq_gfx/shader_compilation.hpp"

namespace vq_gfx {

const std::string& hlsl_preamble() {
    // Starts with an empty line and ends with one after the last #endif.
    static const std::string text = R"vqp(
#ifdef VQ_GFX_SPIRV_MSL
#define VQ_GFX_MIN16FLOAT float16_t
#define VQ_GFX_MIN16FLOAT1 float16_t1
#define VQ_GFX_MIN16FLOAT2 float16_t2
#define VQ_GFX_MIN16FLOAT3 float16_t3
#define VQ_GFX_MIN16FLOAT4 float16_t4
#define VQ_GFX_MIN16FLOAT2x2 float16_t2x2
#define VQ_GFX_MIN16FLOAT3x3 float16_t3x3
#define VQ_GFX_MIN16FLOAT4x4 float16_t4x4
#else
#define VQ_GFX_MIN16FLOAT min16float
#define VQ_GFX_MIN16FLOAT1 min16float1
#define VQ_GFX_MIN16FLOAT2 min16float2
#define VQ_GFX_MIN16FLOAT3 min16float3
#define VQ_GFX_MIN16FLOAT4 min16float4
#define VQ_GFX_MIN16FLOAT2x2 min16float2x2
#define VQ_GFX_MIN16FLOAT3x3 min16float3x3
#define VQ_GFX_MIN16FLOAT4x4 min16float4x4
#endif

#ifdef VQ_GFX_HLSL_SPIRV
    #define VQ_GFX_VK_LOCATION(location_var) [[vk::location(location_var)]]
    #define VQ_GFX_VK_BINDING(binding_var, set) [[vk::binding(binding_var, set)]]
    #define VQ_GFX_VK_IMAGE_FORMAT(spirv_format) [[vk::image_format(VQ_GFX_STRINGIZE(spirv_format))]]
    #define VQ_GFX_STRINGIZE(arg) #arg
    #define VQ_GFX_VK_COUNTER_BINDING(location) [[vk::counter_binding(location)]]
    #define VQ_GFX_ROOT_CONSTANTS(name, structType, reg, sp) [[vk::push_constant]] ConstantBuffer<structType> name;
    #define VQ_GFX_LOCAL_CONSTANTS(name, structType, reg, sp) [[vk::shader_record_nv]] ConstantBuffer<structType> name;
#else
    #define VQ_GFX_VK_LOCATION(location)
    #define VQ_GFX_VK_BINDING(binding, set)
    #define VQ_GFX_VK_IMAGE_FORMAT(spirv_format)
    #define VQ_GFX_VK_COUNTER_BINDING(location)
    #define VQ_GFX_ROOT_CONSTANTS(name, structType, reg, sp) ConstantBuffer<structType> name : register(b##reg, space##sp);
    #define VQ_GFX_LOCAL_CONSTANTS(name, structType, reg, sp) ConstantBuffer<structType> name : register(b##reg, space##sp);
    #define VQ_GFX_DISABLE_SUBPASSES
#endif

#ifdef VQ_GFX_DISABLE_SUBPASSES
    #define USE_RENDERPASS_ATTACHMENT_INDICES 0
    #define VQ_GFX_INPUT_ATTACHMENT(name, type, subpass_index, renderpass_index, reg, sp) Texture2D<type> name : register(t##reg, space##sp);
    #define VQ_GFX_INPUT_ATTACHMENT_LOAD(name, coord) name.Load(int3(coord, 0))
#else
    #ifdef VQ_GFX_SPIRV_MSL
        #define USE_RENDERPASS_ATTACHMENT_INDICES 1
        #define VQ_GFX_INPUT_ATTACHMENT(name, type, subpass_index, renderpass_index, reg, sp) [[vk::input_attachment_index(renderpass_index), vk::binding(renderpass_index, 999)]] SubpassInput<type> name;
    #else
        #define USE_RENDERPASS_ATTACHMENT_INDICES 0
        #define VQ_GFX_INPUT_ATTACHMENT(name, type, subpass_index, renderpass_index, reg, sp) [[vk::input_attachment_index(subpass_index), vk::binding(reg, sp)]] SubpassInput<type> name;
    #endif

    #define VQ_GFX_INPUT_ATTACHMENT_LOAD(name, coord) name.SubpassLoad()
#endif

#if USE_RENDERPASS_ATTACHMENT_INDICES
    #define VQ_GFX_COLOR_TARGET_SEMANTIC(subpass_index, renderpass_index) SV_Target##renderpass_index
#else
    #define VQ_GFX_COLOR_TARGET_SEMANTIC(subpass_index, renderpass_index) SV_Target##subpass_index
#endif

#if defined(VQ_GFX_SPIRV_MSL) && !defined(VQ_GFX_DISABLE_SUBPASSES)
    // Depth input attachment not supported at all, must use imageblock output
    #define VQ_GFX_DEPTH_INPUT_ATTACHMENT_SUPPORTED 0
    #define VQ_GFX_METAL_MULTIPASS_ONLY(expr) expr
#else
    // Depth input attachment supported in shader
    // either as emulated by texture fetch or as an actual input attachment
    #define VQ_GFX_DEPTH_INPUT_ATTACHMENT_SUPPORTED 1
    #define VQ_GFX_METAL_MULTIPASS_ONLY(expr)
#endif

)vqp";
    return text;
}

}  // namespace vq_gfx
