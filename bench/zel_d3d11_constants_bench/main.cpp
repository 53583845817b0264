// A pass updates its constant buffers before every draw: each constant's
// updater is found by interned name through the pass's sources and writes
// its value. That should cost little more than copying the finished bytes
// into the mapped buffer, which is what a pass would do if it packed its
// constants by hand.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/logging/log_registry.hpp"
#include "engine_d3d11/d3d11/constant_buffer.hpp"
#include "engine_d3d11/d3d11/device.hpp"
#include "engine_d3d11/d3d11/device_context.hpp"
#include "engine_d3d11/d3d11/scoped_map.hpp"
#include "engine_d3d11/d3d11/shader.hpp"
#include "engine_d3d11/d3d11/shader_compiler.hpp"

namespace {

using namespace zel::d3d11;
using float4 = zel::math::vector<float, 4>;
constexpr int constant_count = 16;

std::string shader_source() {
    std::string source = "cbuffer pass_constants : register(b0) {\n";
    for (int i = 0; i < constant_count; ++i) source += "    float4 c" + std::to_string(i) + ";\n";
    source += "};\nfloat4 main() : SV_Target { return 0";
    for (int i = 0; i < constant_count; ++i) source += " + c" + std::to_string(i);
    return source + "; }\n";
}

device_creation_parameters parameters() {
    device_creation_parameters p;
    p.driver_type = D3D_DRIVER_TYPE_HARDWARE;
    p.feature_levels.push_back(D3D_FEATURE_LEVEL_11_0);
    p.log = &zel::logging::log_registry::instance();
    return p;
}

// A device, a reflected buffer of 16 float4 constants and two sources that
// know half of them each.
struct setup {
    zel::symbol_table symbols;
    zel::d3d11::device device{parameters()};
    std::unique_ptr<basic_reflected_constant_buffer> buffer;
    std::vector<std::unique_ptr<basic_constant_updater<float4>>> updaters;
    basic_constant_updater_source first, second;
    std::vector<float4> packed;

    setup() {
        shader_compiler compiler(device.level(), nullptr, false, "");
        auto code = std::make_shared<const blob>(
            compiler.compile_shader(shader_source(), "main", shader_type::pixel, "constants"));
        const pixel_shader shader(symbols, device.resources(), std::move(code));
        buffer = std::make_unique<basic_reflected_constant_buffer>(shader.data().reflection()->constant_buffer(0),
                                                                   device.resources(), symbols);
        for (int i = 0; i < constant_count; ++i) {
            auto u = std::make_unique<basic_constant_updater<float4>>(symbols.get("c" + std::to_string(i)));
            const float f = static_cast<float>(i);
            u->set({f, f + 1, f + 2, f + 3});
            packed.push_back(u->value());
            (i % 2 ? second : first).add(*u);
            updaters.push_back(std::move(u));
        }
    }
};

void BM_update_reflected_constants(benchmark::State& state) {
    setup s;
    auto& context = *s.device.immediate_context();
    constant_updater_source* const sources[] = {&s.first, &s.second};
    for (auto _ : state) {
        s.buffer->update(sources, context);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_update_reflected_constants);

// Reference: the same bytes, packed beforehand, copied into the mapped buffer.
void BM_memcpy_into_mapped_buffer(benchmark::State& state) {
    setup s;
    auto& context = *s.device.immediate_context();
    const auto native = s.buffer->buffer()->native();
    const std::size_t bytes = s.packed.size() * sizeof(float4);
    for (auto _ : state) {
        scoped_map map(context, native.get(), D3D11_MAP_WRITE_DISCARD);
        std::memcpy(map.data(), s.packed.data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memcpy_into_mapped_buffer);

}  // namespace

BENCHMARK_MAIN();
