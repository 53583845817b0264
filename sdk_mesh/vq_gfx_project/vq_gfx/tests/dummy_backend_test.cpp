// The dummy backend fills a shader cache without a device; a later run
// without the compiler library creates every shader from it.
#include "sdk_mesh/vq_gfx_project/vq_gfx/dummy_backend.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/zel/tests/temp_folder.hpp"
#include "platform/dxc/dxc.hpp"
#include "sdk/vq_shared/tests/error_text.hpp"
#include "sdk/vq_std/tests/archive_builder.hpp"

namespace {

using namespace vq_gfx;
using vq_shared::testing::error_of;
using vq_std::testing::read_raw;
using vq_std::testing::scoped_loose_files;
using zel::testing::temp_folder;

const std::string vertex_source = "float4 main(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n";
const std::string pixel_source = "float4 main(float4 p : SV_Position) : SV_Target { return p; }\n";
const std::string compute_source =
    "RWStructuredBuffer<uint> Output : register(u0);\n"
    "[numthreads(8, 1, 1)] void main(uint i : SV_DispatchThreadID) { Output[i] = i; }\n";

struct scoped_missing_library {
    scoped_missing_library() { platform::dxc::set_library_missing(true); }
    ~scoped_missing_library() { platform::dxc::set_library_missing(false); }
};

class mesh_dummy_cache_fill : public ::testing::Test {
protected:
    temp_folder temp;
    scoped_loose_files loose{true};

    backend_settings settings() const {
        backend_settings s;
        s.enable_shader_cache = true;
        s.write_shader_cache_sources = true;
        s.shader_cache_directory = (temp.path() / "compiled_shaders").string();
        return s;
    }
    // As the feature test runs it: DXIL, shader model 6.4.
    shader_compilation_options options() const {
        shader_compilation_options o;
        o.bytecode_type = shader_bytecode_type::dxil;
        o.profile = hlsl_shader_compilation_profile::sm_6_4;
        return o;
    }
    void create_all(backend& b) {
        EXPECT_EQ(b.create_vertex_shader("mesh_vs", vertex_source, "main"), vertex_shader_handle(0));
        EXPECT_EQ(b.create_pixel_shader("mesh_ps", pixel_source, "main"), pixel_shader_handle(0));
        EXPECT_EQ(b.create_compute_shader("mesh_cs", compute_source, "main"), compute_shader_handle(0));
    }
};

TEST_F(mesh_dummy_cache_fill, a_second_run_without_the_compiler_creates_everything_from_the_cache) {
    {
        dummy_backend filler(settings(), options(), {});
        create_all(filler);
    }
    const auto folder = temp.path() / "compiled_shaders";
    const std::string mapping = read_raw(folder / "shader_file_mapping.txt");
    for (const char* line :
         {"  <->  mesh_vs, main, DXC_vs_6_4_Ges_O3_WX\n", "  <->  mesh_ps, main, DXC_ps_6_4_Ges_O3_WX\n",
          "  <->  mesh_cs, main, DXC_cs_6_4_Ges_O3_WX\n"})
        EXPECT_NE(mapping.find(line), std::string::npos) << mapping;
    EXPECT_EQ(read_raw(folder / "compilation_failures.txt"), "");
    std::size_t blobs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "DXIL"))
        blobs += entry.path().extension() == ".blob" && std::filesystem::file_size(entry.path()) > 0;
    EXPECT_EQ(blobs, 3u);

    const scoped_missing_library missing;
    dummy_backend reader(settings(), options(), {});
    create_all(reader);
    EXPECT_EQ(error_of([&] { reader.create_pixel_shader("other_ps", pixel_source, "main"); }),
              "DXC support is not enabled, but bytecode for shader (name: other_ps, entry: main) was not found from "
              "the shader cache");
}

TEST_F(mesh_dummy_cache_fill, allowed_shader_failures_are_recorded_instead_of_thrown) {
    backend_settings tolerant = settings();
    tolerant.allow_shader_failures = true;
    {
        dummy_backend b(tolerant, options(), {});
        EXPECT_EQ(b.create_pixel_shader("broken", "float4 main() : SV_Target { return nope; }\n", "main"),
                  pixel_shader_handle(0));
        backend_settings strict = settings();
        dummy_backend s(strict, options(), {});
        EXPECT_NE(error_of([&] {
                      s.create_pixel_shader("broken", "float4 main() : SV_Target { return nope; }\n", "main");
                  }).find("HLSL shader compilation failed for broken: "),
                  std::string::npos);
    }
    const std::string failures = read_raw(temp.path() / "compiled_shaders" / "compilation_failures.txt");
    EXPECT_NE(failures.find(".source\n"), std::string::npos) << failures;
}

}  // namespace
