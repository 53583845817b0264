#include "engine/zel/graphics/assets/scene_builders/scene_medium_builder.hpp"

#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/scenestore/parameter_collection.hpp"

namespace zel::graphics::assets {
namespace {

constexpr const char* hlsl_declarations =
    "#line 29 \"medium_shader\"\n"
    "#define ZEL_EMPTY_MEDIUM\n"
    "struct Medium_Sample {};\n"
    "struct Medium_Phase {};\n"
    "float Medium_GetInscattering(Medium_Sample sample, Medium_Phase phase);\n"
    "float3 Medium_GetPointLightTransmittance(float3 positionInView, float3 lightPositionInView);\n"
    "float3 Medium_GetViewTransmittance(float3 surfacePositionInWorld, float3 surfacePositionInView);\n"
    "Medium_Phase Medium_GetPhase(float f);\n"
    "float3 Medium_GetStepParticleTransmittance(float2 positionInTexture, float zInView);\n"
    "float3 Medium_GetAccumulatedParticleTransmittance(float2 positionInTexture, float zInView);\n"
    "#ifdef ZEL_LIGHT_RENDERER\n"
    "float3 Medium_IntegrateViewRay(inout float3 transmittance, Parameters parameters, "
    "LightParameters lightParameters, float2 interval, float offset);\n"
    "#endif\n";

constexpr const char* hlsl_definitions =
    "#line 81 \"medium\"\n"
    "float Medium_GetInscattering(Medium_Sample sample, Medium_Phase phase) { return 0; }\n"
    "float3 Medium_GetPointLightTransmittance(float3 positionInView, float3 lightPositionInView) { return 1; }\n"
    "float3 Medium_GetViewTransmittance(float3 surfacePositionInWorld, float3 surfacePositionInView) { return 1; }\n"
    "Medium_Phase Medium_GetPhase(float f) { Medium_Phase phase; return phase; }\n"
    "float3 Medium_GetStepParticleTransmittance(float2 positionInTexture, float zInView) { return 1; }\n"
    "float3 Medium_GetAccumulatedParticleTransmittance(float2 positionInTexture, float zInView) { return 1; }\n"
    "#ifdef ZEL_LIGHT_RENDERER\n"
    "float3 Medium_IntegrateViewRay(inout float3 transmittance, Parameters parameters, "
    "LightParameters lightParameters, float2 interval, float offset) { return 0; }\n"
    "#endif\n";

constexpr const char* glsl_declarations =
    "// #line 29 \"medium_shader\"\n"
    "#define Medium_Sample float\n"
    "#define Medium_Phase float\n"
    "float Medium_GetInscattering(Medium_Sample sample_, Medium_Phase phase);\n"
    "vec3 Medium_GetPointLightTransmittance(vec3 positionInView, vec3 lightPositionInView);\n"
    "vec3 Medium_GetViewTransmittance(vec3 surfacePositionInWorld, vec3 surfacePositionInView);\n"
    "Medium_Phase Medium_GetPhase(float f);\n"
    "vec3 Medium_GetStepParticleTransmittance(vec2 positionInTexture, float zInView);\n"
    "vec3 Medium_GetAccumulatedParticleTransmittance(vec2 positionInTexture, float zInView);\n"
    "#ifdef ZEL_LIGHT_RENDERER\n"
    "vec3 Medium_IntegrateViewRay(inout vec3 transmittance, Parameters parameters, "
    "LightParameters lightParameters, vec2 interval, float offset);\n"
    "#endif\n";

constexpr const char* glsl_definitions =
    "// #line 81 \"medium\"\n"
    "float Medium_GetInscattering(Medium_Sample sample_, Medium_Phase phase) { return 0.0; }\n"
    "vec3 Medium_GetPointLightTransmittance(vec3 positionInView, vec3 lightPositionInView) { return vec3(1.0); }\n"
    "vec3 Medium_GetViewTransmittance(vec3 surfacePositionInWorld, vec3 surfacePositionInView) "
    "{ return vec3(1.0); }\n"
    "Medium_Phase Medium_GetPhase(float f) { Medium_Phase phase; return phase; }\n"
    "vec3 Medium_GetStepParticleTransmittance(vec2 positionInTexture, float zInView) { return vec3(1.0); }\n"
    "vec3 Medium_GetAccumulatedParticleTransmittance(vec2 positionInTexture, float zInView) "
    "{ return vec3(1.0); }\n"
    "#ifdef ZEL_LIGHT_RENDERER\n"
    "vec3 Medium_IntegrateViewRay(inout vec3 transmittance, Parameters parameters, "
    "LightParameters lightParameters, vec2 interval, float offset) { return vec3(0.0); }\n"
    "#endif\n";

}  // namespace

rendering::medium_shader make_empty_medium_shader(int shading_language) {
    if (shading_language != 0) return {hlsl_declarations, hlsl_definitions};
    return {glsl_declarations, glsl_definitions};
}

scene_medium_builder::scene_medium_builder(asset_loader& assets, medium_shader_slots& shared,
                                           rendering::rendering_options& options, symbol_table& symbols,
                                           int shading_language, device& device, medium_maker& media)
    : assets_(assets),
      shared_(shared),
      options_(options),
      symbols_(symbols),
      shading_language_(shading_language),
      device_(device),
      media_(media) {}

std::shared_ptr<rendering::medium> scene_medium_builder::build(
    const scenestore::parameter_collection& root_parameters) {
    if (!shared_.brasket_medium_shader) shared_.brasket_medium_shader = media_.make_brasket_medium_shader(assets_);
    if (!shared_.empty_medium_shader)
        shared_.empty_medium_shader =
            std::make_shared<const rendering::medium_shader>(make_empty_medium_shader(shading_language_));
    if (root_parameters.find("zel_brasket_medium") == root_parameters.end())
        return media_.make_empty_medium(shared_.empty_medium_shader);
    return media_.make_brasket_medium(symbols_, shared_.brasket_medium_shader, options_.medium_step_scale, device_);
}

}  // namespace zel::graphics::assets
