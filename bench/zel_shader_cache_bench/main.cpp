// A cache hit should cost a digest of the source and one file read, far
// below a compilation. Both run the texture rectangle pixel shader.
#include <benchmark/benchmark.h>

#include "engine/zel/builtin_shader_texts.hpp"
#include "engine/zel/dx/dx_shader_compiler.hpp"
#include "engine/zel/dx/tests/shader_compiler_fixture.hpp"
#include "engine/zel/globals.hpp"

namespace {

using namespace zel::graphics;

void compile(benchmark::State& state, const std::string& cache_root) {
    zel::globals services;
    const dx::dx_shader_compiler compiler(services, dx::testing::shader_model_level(6, 0), nullptr, "", cache_root,
                                          true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(compiler.compile_shader(
            zel::texture_rectangle_pixel_shader, "PS", shader_type::pixel, "texture_rectangle_tool",
            compilation_warning_mode::warnings_are_errors, compilation_profile_mode::device_shader_model));
    }
}

void compiled(benchmark::State& state) { compile(state, ""); }

void from_cache(benchmark::State& state) {
    const zel::testing::temp_folder root;
    compile(state, root.path().string());
}

BENCHMARK(compiled)->Unit(benchmark::kMicrosecond);
BENCHMARK(from_cache)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
