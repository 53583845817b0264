#include <gtest/gtest.h>

#include <string>

#include "platform/dxc/dxc.hpp"
#include "platform/dxc/hlsl_compilation.hpp"
#include "platform/dxc/library_fallback.hpp"
#include "platform/dxc/shader_container.hpp"
#include "platform/dxc/shader_declarations.hpp"
#include "platform/win32/win32.hpp"

namespace {

using platform::dxc::hlsl_compilation;
using platform::dxc::hlsl_compilation_outcome;

const char* ray_tracing_library = R"(
RaytracingAccelerationStructure scene : register(t0);
RWTexture2D<float4> output : register(u0);
struct Payload { float4 colour; };

// A comment with [shader("callable")] void not_an_entry() {} inside.
[shader("raygeneration")]
void rayGen()
{
    RayDesc ray;
    ray.Origin = float3(0, 0, 0);
    ray.Direction = float3(0, 0, 1);
    ray.TMin = 0;
    ray.TMax = 100;
    Payload payload = { float4(0, 0, 0, 0) };
    TraceRay(scene, RAY_FLAG_NONE, 0xFF, 0, 1, 0, ray, payload);
    output[DispatchRaysIndex().xy] = payload.colour;
}

#ifdef WITH_MISS
[shader("miss")]
void miss(inout Payload payload) { payload.colour = float4(0, 0, 1, 1); }
#endif

[shader("closesthit")]
void chs(inout Payload payload, in BuiltInTriangleIntersectionAttributes attributes)
{
    payload.colour = float4(attributes.barycentrics, 0, 1);
}
)";

hlsl_compilation library_request(std::string source, bool with_miss = true) {
    hlsl_compilation request;
    request.source = std::move(source);
    request.source_name = "rt_library";
    request.profile = "lib_6_3";
    request.warnings_are_errors = true;  // as the engine compiles libraries
    if (with_miss) request.defines.push_back({"WITH_MISS", "1"});
    return request;
}

std::string entries_of(const hlsl_compilation_outcome& outcome) {
    const auto entries = platform::dxc::read_library_exports(outcome.container.data(), outcome.container.size());
    if (!entries) return "no exports part";
    std::string text;
    for (const auto& e : *entries) text += e.kind + " " + e.name + "; ";
    return text;
}

TEST(dxc_library_fallback, takes_the_entries_from_their_declarations_and_says_it_did_not_compile) {
    platform::win32::clear_debug_output();
    const hlsl_compilation_outcome outcome = platform::dxc::compile_hlsl(library_request(ray_tracing_library));
    ASSERT_TRUE(outcome.succeeded) << outcome.messages;
    EXPECT_EQ(entries_of(outcome), "raygeneration rayGen; miss miss; closesthit chs; ");
    // No messages: a success with messages reads as one with warnings.
    EXPECT_TRUE(outcome.messages.empty()) << outcome.messages;
    EXPECT_NE(platform::win32::debug_output().find("rt_library: note: library not compiled for real"),
              std::string::npos)
        << platform::win32::debug_output();
    // An empty code part (where reflection finds the library), the exports,
    // the bindings and the note; no code to disassemble.
    const auto parts = platform::dxc::read_shader_container(outcome.container.data(), outcome.container.size());
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 4u);
    EXPECT_EQ(parts->at(0).kind, hlsl::DFCC_DXIL);
    EXPECT_TRUE(parts->at(0).bytes.empty());
    EXPECT_EQ(parts->at(1).kind, platform::dxc::library_exports_part_kind());
    EXPECT_EQ(parts->at(2).kind, platform::dxc::library_bindings_part_kind());
    EXPECT_EQ(parts->at(3).kind, platform::dxc::library_note_part_kind());
    const std::string note(parts->at(3).bytes.begin(), parts->at(3).bytes.end());
    EXPECT_NE(note.find("not compiled for real"), std::string::npos) << note;
    EXPECT_NE(note.find("rayGen (raygeneration), miss (miss), chs (closesthit)"), std::string::npos) << note;
    EXPECT_TRUE(platform::dxc::disassemble_container(outcome.container.data(), outcome.container.size()).empty());
}

// Each entry lists the registered file-scope resources its body names;
// reflection reports them per function.
TEST(dxc_library_fallback, each_entry_lists_the_resources_its_body_names) {
    const std::string source = std::string("Texture2D<float4> sky[2] : register(t4, space2);\n"
                                           "SamplerState unregistered;\n") +
                               ray_tracing_library +
                               "[shader(\"miss\")] void sky_miss(inout Payload p) { p.colour = sky[1].Load(0); }\n";
    const hlsl_compilation_outcome outcome = platform::dxc::compile_hlsl(library_request(source));
    ASSERT_TRUE(outcome.succeeded) << outcome.messages;
    const auto bindings = platform::dxc::read_library_bindings(outcome.container.data(), outcome.container.size());
    ASSERT_TRUE(bindings);
    std::string listed;
    for (const auto& b : *bindings)
        listed += b.entry + ":" + b.name + " type " + std::to_string(b.desc.Type) + " " +
                  std::to_string(b.desc.BindPoint) + "x" + std::to_string(b.desc.BindCount) + " space " +
                  std::to_string(b.desc.Space) + " dim " + std::to_string(b.desc.Dimension) + "; ";
    EXPECT_EQ(listed, "rayGen:scene type 12 0x1 space 0 dim 0; rayGen:output type 4 0x1 space 0 dim 4; "
                      "sky_miss:sky type 2 4x2 space 2 dim 4; ");
    // Lines a damaged file garbles are skipped.
    const std::string damaged = "rayGen 2 x\nmiss 2 1 1 0 4 tex\n";
    const auto read = platform::dxc::read_library_bindings_part({damaged.begin(), damaged.end()});
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "tex");
}

TEST(dxc_library_fallback, the_preprocessor_decides_which_entries_exist) {
    const hlsl_compilation_outcome outcome =
        platform::dxc::compile_hlsl(library_request(ray_tracing_library, /*with_miss=*/false));
    ASSERT_TRUE(outcome.succeeded) << outcome.messages;
    EXPECT_EQ(entries_of(outcome), "raygeneration rayGen; closesthit chs; ");
}

TEST(dxc_library_fallback, implausible_sources_fail_with_a_located_message) {
    const struct {
        const char* label;
        std::string source;
        std::string message;
    } cases[] = {
        {"unclosed brace", "[shader(\"miss\")] void miss() {", "rt_library:1: error: '{' is never closed"},
        {"wrong closer", "[shader(\"miss\")]\nvoid miss() { float a[2); }",
         "rt_library:2: error: ')' does not close the '[' opened on line 2"},
        {"stray closer", "void f() {}\n}", "rt_library:2: error: '}' closes nothing"},
        {"unknown kind", "[shader(\"pixel\")] void p() {}", "error: unknown shader kind 'pixel'"},
        {"declaration only", "[shader(\"miss\")] void miss(inout float4 p);", "entry 'miss' is declared without a body"},
        {"twice", "[shader(\"miss\")] void m() {}\n[shader(\"callable\")] void m() {}",
         "rt_library:2: error: redefinition of entry 'm'"},
        {"no function", "[shader(\"miss\")] float4 colour;", "is not followed by a function"},
        {"malformed attribute", "[shader(miss)] void m() {}", "malformed shader attribute"},
        {"no entries", "float4 main() : SV_Target { return 1; }", "no [shader(\"...\")] entry in this lib_6_3 library"},
        {"preprocessor error", "#error stop here\n[shader(\"miss\")] void m() {}", "stop here"},
        {"unterminated if", "#ifdef WITH_MISS\n[shader(\"miss\")] void m() {}", "missing #endif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const hlsl_compilation_outcome outcome = platform::dxc::compile_hlsl(library_request(c.source));
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_TRUE(outcome.container.empty());
        EXPECT_NE(outcome.messages.find(c.message), std::string::npos) << outcome.messages;
    }
}

TEST(dxc_library_fallback, only_library_profiles_take_the_fallback) {
    EXPECT_TRUE(platform::dxc::is_library_profile("lib_6_3"));
    EXPECT_FALSE(platform::dxc::is_library_profile("cs_6_0"));
    EXPECT_FALSE(platform::dxc::is_library_profile("glib_6_3"));
    // A compute shader still goes to the real compiler, which knows nothing
    // of [shader] entries.
    hlsl_compilation request = library_request("[numthreads(1, 1, 1)] void main() {}");
    request.profile = "cs_6_0";
    request.entry_point = "main";
    const hlsl_compilation_outcome outcome = platform::dxc::compile_hlsl(request);
    ASSERT_TRUE(outcome.succeeded) << outcome.messages;
    EXPECT_EQ(entries_of(outcome), "no exports part");
}

TEST(dxc_library_fallback, exports_are_read_only_from_well_formed_parts) {
    using platform::dxc::library_exports_part_kind;
    auto container_of = [](const std::string& text) {
        return platform::dxc::write_shader_container(
            {{library_exports_part_kind(), std::vector<std::uint8_t>(text.begin(), text.end())}});
    };
    const struct {
        std::string text;
        bool readable;
    } cases[] = {
        {"miss m\nraygeneration r\n", true}, {"", true},           {"miss\n", false},
        {"pixel p\n", false},                {" miss m\n", false}, {"miss \n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto bytes = container_of(c.text);
        EXPECT_EQ(platform::dxc::read_library_exports(bytes.data(), bytes.size()).has_value(), c.readable);
    }
    const std::uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(platform::dxc::read_library_exports(garbage, sizeof garbage));
    EXPECT_FALSE(platform::dxc::read_library_exports(nullptr, 0));
}

}  // namespace

namespace {

const char* mesh_shader = R"(
StructuredBuffer<float4> Positions : register(t1, space2);
Texture2D<float4> Unused : register(t0);
struct VertexOut { float4 position : SV_Position; float2 TexCoord : TEXCOORD0; };
[outputtopology("triangle")]
[numthreads(3, 1, 1)]
void main(uint i : SV_GroupIndex, out vertices VertexOut verts[3], out indices uint3 tris[1])
{
    SetMeshOutputCounts(3, 1);
    verts[i].position = Positions[i];
    verts[i].TexCoord = float2(0, 0);
    if (i == 0) tris[0] = uint3(0, 1, 2);
}
)";

hlsl_compilation stage_request(std::string source, const char* profile) {
    hlsl_compilation request;
    request.source = std::move(source);
    request.source_name = "no filename";
    request.entry_point = "main";
    request.profile = profile;
    request.warnings_are_errors = true;
    return request;
}

TEST(dxc_declared_stages, mesh_shaders_are_checked_by_their_declarations_and_say_so) {
    platform::win32::clear_debug_output();
    const hlsl_compilation_outcome outcome = platform::dxc::compile_hlsl(stage_request(mesh_shader, "ms_6_5"));
    ASSERT_TRUE(outcome.succeeded) << outcome.messages;
    EXPECT_TRUE(outcome.messages.empty()) << outcome.messages;
    EXPECT_NE(platform::win32::debug_output().find("no filename: note: mesh shader not compiled for real"),
              std::string::npos);
    platform::win32::clear_debug_output();
    const auto parts = platform::dxc::read_shader_container(outcome.container.data(), outcome.container.size());
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 4u);
    EXPECT_EQ(parts->at(0).kind, hlsl::DFCC_DXIL);
    EXPECT_TRUE(parts->at(0).bytes.empty());
    EXPECT_EQ(parts->at(1).kind, platform::dxc::declarations_part_kind());
    EXPECT_EQ(platform::dxc::read_declarations_part(parts->at(1).bytes).profile, "ms_6_5");
    // The body names Positions, not Unused.
    const auto bindings = platform::dxc::read_library_bindings(outcome.container.data(), outcome.container.size());
    ASSERT_TRUE(bindings);
    ASSERT_EQ(bindings->size(), 1u);
    EXPECT_EQ(bindings->at(0).entry, "main");
    EXPECT_EQ(bindings->at(0).name, "Positions");
    EXPECT_EQ(bindings->at(0).desc.BindPoint, 1u);
    EXPECT_EQ(bindings->at(0).desc.Space, 2u);
    EXPECT_EQ(parts->at(3).kind, platform::dxc::library_note_part_kind());
    // Not a library: no exports part.
    EXPECT_EQ(entries_of(outcome), "no exports part");
}

TEST(dxc_declared_stages, reflection_lists_what_the_entry_names_constant_buffer_blocks_included) {
    const char* source = R"(
cbuffer Meshlet : register(b3, space1) { float4x4 transform; uint first; };
cbuffer Untouched : register(b4) { float4 never; };
StructuredBuffer<float4> Positions : register(t1);
struct VertexOut { float4 position : SV_Position; };
[outputtopology("triangle")]
[numthreads(3, 1, 1)]
void main(uint i : SV_GroupIndex, out vertices VertexOut verts[3], out indices uint3 tris[1])
{
    SetMeshOutputCounts(3, 1);
    verts[i].position = mul(transform, Positions[i + first]);
    if (i == 0) tris[0] = uint3(0, 1, 2);
}
)";
    platform::win32::clear_debug_output();
    const hlsl_compilation_outcome outcome = platform::dxc::compile_hlsl(stage_request(source, "ms_6_5"));
    platform::win32::clear_debug_output();
    ASSERT_TRUE(outcome.succeeded) << outcome.messages;
    const auto parts = platform::dxc::read_shader_container(outcome.container.data(), outcome.container.size());
    ASSERT_TRUE(parts);
    const auto reflected = platform::dxc::reflect_declared_stage(*parts);
    ASSERT_TRUE(reflected);
    ASSERT_EQ(reflected->bindings.size(), 2u);
    EXPECT_EQ(reflected->bindings[0].name, "Meshlet");
    EXPECT_EQ(reflected->bindings[0].desc.Type, D3D_SIT_CBUFFER);
    EXPECT_EQ(reflected->bindings[0].desc.BindPoint, 3u);
    EXPECT_EQ(reflected->bindings[0].desc.Space, 1u);
    EXPECT_EQ(reflected->bindings[1].name, "Positions");
    EXPECT_EQ(reflected->desc.BoundResources, 2u);
    EXPECT_EQ(reflected->desc.ConstantBuffers, 1u);
    EXPECT_EQ(reflected->desc.Version, (13u << 16) | 0x65u);

    // A ray-tracing library has function reflections, no shader reflection.
    const hlsl_compilation_outcome library = platform::dxc::compile_hlsl(library_request(ray_tracing_library));
    const auto library_parts = platform::dxc::read_shader_container(library.container.data(), library.container.size());
    ASSERT_TRUE(library_parts);
    EXPECT_FALSE(platform::dxc::reflect_declared_stage(*library_parts));
    platform::win32::clear_debug_output();
}

TEST(dxc_declared_stages, entries_without_their_attributes_or_body_fail_with_a_located_message) {
    struct failing_case {
        const char* source;
        const char* profile;
        const char* message;
    };
    const failing_case cases[] = {
        {"[numthreads(1, 1, 1)]\nvoid main() {}\n", "ms_6_5",
         "no filename:2: error: mesh entry 'main' has no [outputtopology] attribute"},
        {"[outputtopology(\"triangle\")]\nvoid main() {}\n", "ms_6_5",
         "no filename:2: error: mesh entry 'main' has no [numthreads] attribute"},
        {"void main();\n", "as_6_5", "no filename:1: error: entry point 'main' is not defined"},
        {"[numthreads(1, 1, 1)] void other() {}\n", "as_6_5",
         "no filename:1: error: entry point 'main' is not defined"},
        {"[numthreads(1, 1, 1)] void main() {\n", "as_6_5", "no filename:1: error: '{' is never closed"},
    };
    for (const auto& c : cases) {
        const hlsl_compilation_outcome outcome = platform::dxc::compile_hlsl(stage_request(c.source, c.profile));
        EXPECT_FALSE(outcome.succeeded) << c.source;
        EXPECT_EQ(outcome.messages, std::string(c.message) + "\n") << c.source;
    }
    // An amplification shader needs no output topology.
    const hlsl_compilation_outcome amplification = platform::dxc::compile_hlsl(stage_request(
        "groupshared uint p;\n[numthreads(32, 1, 1)]\nvoid main() { DispatchMesh(1, 1, 1, p); }\n", "as_6_5"));
    EXPECT_TRUE(amplification.succeeded) << amplification.messages;
    platform::win32::clear_debug_output();
    EXPECT_TRUE(platform::dxc::is_declared_stage_profile("ms_6_5"));
    EXPECT_TRUE(platform::dxc::is_declared_stage_profile("as_6_6"));
    EXPECT_FALSE(platform::dxc::is_declared_stage_profile("ps_6_5"));
    EXPECT_FALSE(platform::dxc::is_declared_stage_profile("lib_6_3"));
}

}  // namespace
