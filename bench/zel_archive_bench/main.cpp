// Content-stream read speed. At start-up the benchmark writes one archive
// into a temporary folder with the same 256 MiB content twice, once stored
// as is and once zlib-compressed, and mounts it. Each case then loads the
// whole entry into freshly allocated memory, as a content loader does:
//   engine_*: zel::file_input_stream (open, then one read)
//   plain_*:  fopen + fseeko + fread (+ zlib uncompress) and the content
//             unscramble, which every reader of these bytes needs.
// plain_stored_fread_only shows the cost of the copy alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

#include <boost/filesystem/operations.hpp>
#include <zlib.h>

#include "engine/zel/archive.hpp"
#include "engine/zel/archive_writer.hpp"
#include "engine/zel/content_scramble.hpp"
#include "engine/zel/file_input_stream.hpp"

namespace {

constexpr std::uint64_t content_size = 256ull << 20;

struct fixture {
    boost::filesystem::path folder;
    boost::filesystem::path archive_file;
    std::unique_ptr<zel::archive> mounted;
    zel::archive_entry stored{};
    zel::archive_entry packed{};

    fixture() {
        folder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zel_archive_bench_%%%%%%%%");
        boost::filesystem::create_directories(folder);
        archive_file = folder / "bench.dat";
        // Geometry-like content: runs and repeats with some noise, which
        // deflate packs to about a third.
        std::string content(content_size, '\0');
        std::mt19937 random(5489);
        for (std::uint64_t i = 0; i < content_size;) {
            const std::uint32_t r = random();
            const std::uint64_t run = std::min<std::uint64_t>(1 + (r & 15), content_size - i);
            const char c = static_cast<char>((r >> 8) & 0x3F);
            for (std::uint64_t j = 0; j < run; ++j) content[i + j] = static_cast<char>(c + (j & 3));
            i += run;
        }
        zel::archive_writer writer;
        writer.add("stored.bin", content, zel::archive_writer::compression::none);
        writer.add("packed.bin", content, zel::archive_writer::compression::always);
        writer.write(archive_file);
        mounted = std::make_unique<zel::archive>(archive_file, folder);
        stored = *mounted->find(zel::resolve_content_path(folder / "stored.bin"));
        packed = *mounted->find(zel::resolve_content_path(folder / "packed.bin"));
    }
    ~fixture() {
        mounted.reset();
        boost::system::error_code ignored;
        boost::filesystem::remove_all(folder, ignored);
    }
};

fixture& bench_fixture() {
    static fixture f;
    return f;
}

void engine_read(benchmark::State& state, const char* name) {
    const auto path = bench_fixture().folder / name;
    for (auto _ : state) {
        zel::file_input_stream in(path);
        std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[in.size()]);
        if (in.read(data.get(), in.size()) != content_size) state.SkipWithError("short read");
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content_size));
}

std::unique_ptr<std::uint8_t[]> plain_fread(const zel::archive_entry& entry, std::uint64_t count) {
    std::FILE* file = std::fopen(bench_fixture().archive_file.c_str(), "rb");
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[count]);
    ::fseeko(file, static_cast<off_t>(entry.offset), SEEK_SET);
    const std::size_t got = std::fread(data.get(), 1, count, file);
    std::fclose(file);
    if (got != count) return nullptr;
    return data;
}

void engine_stored(benchmark::State& state) { engine_read(state, "stored.bin"); }
void engine_compressed(benchmark::State& state) { engine_read(state, "packed.bin"); }

void plain_stored(benchmark::State& state) {
    for (auto _ : state) {
        auto data = plain_fread(bench_fixture().stored, content_size);
        if (!data) state.SkipWithError("short read");
        zel::content_scramble::unscramble(data.get(), content_size);
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content_size));
}

void plain_stored_fread_only(benchmark::State& state) {
    for (auto _ : state) {
        auto data = plain_fread(bench_fixture().stored, content_size);
        if (!data) state.SkipWithError("short read");
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content_size));
}

void plain_compressed(benchmark::State& state) {
    const zel::archive_entry& entry = bench_fixture().packed;
    for (auto _ : state) {
        auto stored = plain_fread(entry, entry.stored_size);
        if (!stored) state.SkipWithError("short read");
        std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[content_size]);
        uLongf length = content_size;
        if (uncompress(data.get(), &length, stored.get(), static_cast<uLong>(entry.stored_size)) != Z_OK ||
            length != content_size)
            state.SkipWithError("uncompress failed");
        zel::content_scramble::unscramble(data.get(), content_size);
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content_size));
}

}  // namespace

BENCHMARK(engine_stored)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(plain_stored)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(plain_stored_fread_only)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(engine_compressed)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(plain_compressed)->Unit(benchmark::kMillisecond)->MinTime(4.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench_fixture();  // build the archive before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
