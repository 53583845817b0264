// Cost of loading one converted sub-mesh of a million vertices (position,
// normal, tangent and texture coordinate: 48 MB) from a file: the file read
// into memory, the object stream parsed with its consistency checks, and
// the streams re-laid and compressed into the renderer's three slots. The
// reference, in the same run, is fread of the same file plus one memcpy of
// its bytes: the least any loader does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/zel/graphics/assets/transformation_shader_builder.hpp"
#include "engine/zel/graphics/assets/vertex_stream_compressor.hpp"
#include "engine/zel/graphics/conversion/basic_geometry_input_stream.hpp"
#include "engine/zel/graphics/conversion/converted_geometry_writer.hpp"
#include "engine/zel/math/float_conversion.hpp"
#include "engine/zel/memory_input_stream.hpp"

namespace {

using namespace zel::graphics;

constexpr std::uint32_t vertex_count = 1'000'000;

const std::filesystem::path& geometry_file() {
    static const std::filesystem::path path = [] {
        conversion::converted_geometry_content content;
        conversion::written_stream stream;
        stream.elements = conversion::packed_elements(
            {{"POSITION", 0, 6, 0}, {"NORMAL", 0, 6, 0}, {"TANGENT", 0, 2, 0}, {"TEXCOORD", 0, 16, 0}});
        stream.vertex_count = vertex_count;
        std::vector<float> values;
        values.reserve(std::size_t{vertex_count} * 12);
        for (std::uint32_t v = 0; v < vertex_count; ++v) {
            const float f = static_cast<float>(v % 1000) * 0.001f;
            values.insert(values.end(), {f, 1 - f, f * 2, 0, 0, 1, 1, 0, 0, (v & 1) ? 1.0f : -1.0f, f, 1 - f});
        }
        stream.data.resize(values.size() * 4);
        std::memcpy(stream.data.data(), values.data(), stream.data.size());
        content.streams.push_back(std::move(stream));
        for (std::uint32_t i = 0; i < 3 * 20000; ++i) content.indices.push_back(static_cast<std::uint16_t>(i % 60000));
        const std::string bytes = conversion::write_converted_geometry(content);
        const auto file = std::filesystem::temp_directory_path() / "zel_converted_geometry_bench.geom";
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        return file;
    }();
    return path;
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) std::abort();
    std::fclose(in);
    return bytes;
}

void BM_read_and_compress(benchmark::State& state) {
    const auto& path = geometry_file();
    zel::math::float_conversion halves;
    const auto settings = assets::compression_settings(assets::transformation_shader_options{false, true, true, false, 1});
    for (auto _ : state) {
        zel::symbol_table symbols;
        const std::vector<std::uint8_t> bytes = read_file(path);
        zel::memory_input_stream file(bytes.data(), bytes.size());
        const auto geometry = conversion::read_converted_geometry(file, symbols);
        assets::vertex_stream_compressor compressor(symbols, halves.base.data(), halves.shift.data(), settings);
        for (const auto& stream : geometry->streams) compressor.add_stream(stream);
        compressor.build_layout();
        for (std::size_t i = 0; i < geometry->streams.size(); ++i)
            compressor.convert_stream(geometry->streams[i], geometry->stream_data[i]);
        benchmark::DoNotOptimize(compressor.slot_data()[1].data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_fread_memcpy_reference(benchmark::State& state) {
    const auto& path = geometry_file();
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = read_file(path);
        std::vector<std::uint8_t> copy(bytes.size());
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

BENCHMARK(BM_read_and_compress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fread_memcpy_reference)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
