#pragma once
// Shader texts built into the engine: the full-screen rectangle vertex
// shaders of the rendering tools (each body as HLSL and as GLSL) and the
// texture rectangle tool's shaders.
#include <string>

namespace zel {

// Prefixed to a full-screen body to place the triangle at depth 0 or 1.
inline constexpr const char* depth_zero_define = "#define DEPTH 0.0\n";
inline constexpr const char* depth_one_define = "#define DEPTH 1.0\n";

// One full-screen body in both shading languages. Every body draws one
// triangle covering the screen from three vertex indices.
struct fullscreen_rectangle_body {
    const char* hlsl;  // entry point VS
    const char* glsl;  // entry point main
};

// 1: no texture coordinate; 2: texture coordinates with (0, 0) at the top
// left of the image; 3: vertically inverted; 4: horizontally inverted. GLSL
// bodies flip v so both back ends show the image the same way up.
extern const fullscreen_rectangle_body fullscreen_rectangle_bodies[4];

// The full-screen vertex shaders the rendering tools build.
struct fullscreen_rectangle_shader {
    const char* name;
    const char* depth_define;
    int body;  // 1 to 4
};
extern const fullscreen_rectangle_shader fullscreen_rectangle_shaders[6];

// The shader's define followed by its body in the chosen language.
std::string fullscreen_rectangle_source(const fullscreen_rectangle_shader& shader, bool hlsl);

// The texture rectangle tool: a vertex shader VS placing a unit square on
// the screen, and a pixel shader PS with the variants ZEL_HDR_INPUT,
// ZEL_SINGLE_COMPONENT_INPUT, ZEL_GRAYSCALE_OUTPUT, ZEL_ALPHA and
// ZEL_PREMULTIPLIED_ALPHA.
extern const char* const texture_rectangle_vertex_shader;
extern const char* const texture_rectangle_pixel_shader;

// Transformation kinds of the static and skinning transformers.
inline constexpr const char* static_transformation_kind = "static";
inline constexpr const char* skinned_transformation_kind = "skinned";

// The decal renderer's name.
inline constexpr const char* decal_renderer_name = "decal_renderer";

}  // namespace zel
