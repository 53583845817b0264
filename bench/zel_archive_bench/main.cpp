// Content-stream read speed. For each content size (the benchmark argument,
// in MiB: 16, 64 and 256) the benchmark writes one archive into a temporary
// folder with the same content twice, once stored as is and once
// zlib-compressed, and mounts it. Each case then loads the whole entry into
// freshly allocated memory, as a content loader does:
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

struct fixture {
    std::uint64_t content_size;
    boost::filesystem::path folder;
    boost::filesystem::path archive_file;
    std::unique_ptr<zel::archive> mounted;
    zel::archive_entry stored{};
    zel::archive_entry packed{};

    explicit fixture(std::uint64_t size) : content_size(size) {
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

// One archive on disk at a time: the cases of one size run together.
std::unique_ptr<fixture> current;

fixture& bench_fixture(const benchmark::State& state) {
    const std::uint64_t size = static_cast<std::uint64_t>(state.range(0)) << 20;
    if (!current || current->content_size != size) {
        current.reset();
        current = std::make_unique<fixture>(size);
    }
    return *current;
}

void engine_read(benchmark::State& state, const char* name) {
    const std::uint64_t content_size = bench_fixture(state).content_size;
    const auto path = bench_fixture(state).folder / name;
    for (auto _ : state) {
        zel::file_input_stream in(path);
        std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[in.size()]);
        if (in.read(data.get(), in.size()) != content_size) state.SkipWithError("short read");
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content_size));
}

std::unique_ptr<std::uint8_t[]> plain_fread(const fixture& f, const zel::archive_entry& entry, std::uint64_t count) {
    std::FILE* file = std::fopen(f.archive_file.c_str(), "rb");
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
    const fixture& f = bench_fixture(state);
    const std::uint64_t content_size = f.content_size;
    for (auto _ : state) {
        auto data = plain_fread(f, f.stored, content_size);
        if (!data) state.SkipWithError("short read");
        zel::content_scramble::unscramble(data.get(), content_size);
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content_size));
}

void plain_stored_fread_only(benchmark::State& state) {
    const fixture& f = bench_fixture(state);
    const std::uint64_t content_size = f.content_size;
    for (auto _ : state) {
        auto data = plain_fread(f, f.stored, content_size);
        if (!data) state.SkipWithError("short read");
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content_size));
}

void plain_compressed(benchmark::State& state) {
    const fixture& f = bench_fixture(state);
    const std::uint64_t content_size = f.content_size;
    const zel::archive_entry& entry = f.packed;
    for (auto _ : state) {
        auto stored = plain_fread(f, entry, entry.stored_size);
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Grouped by size, so each archive is built once, before its cases time
    // anything.
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
        double min_time;
    } cases[] = {{"engine_stored", engine_stored, 2.0},
                 {"plain_stored", plain_stored, 2.0},
                 {"plain_stored_fread_only", plain_stored_fread_only, 2.0},
                 {"engine_compressed", engine_compressed, 4.0},
                 {"plain_compressed", plain_compressed, 4.0}};
    for (const std::int64_t mebibytes : {16, 64, 256})
        for (const auto& c : cases)
            benchmark::RegisterBenchmark(c.name, c.run)->Arg(mebibytes)->Unit(benchmark::kMillisecond)->MinTime(c.min_time);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    return 0;
}
