// Converts a fixed corpus (a smooth gradient, noise and a normal map, each
// 1024 × 1024) to BC1, BC3, BC5 and BC7 at both qualities, reporting
// megapixels per second and the PSNR of the decoded result (pooled over the
// corpus and per image). The same corpus goes through NVIDIA Texture Tools'
// nvcompress for BC1 to BC5 (its time includes reading the PNG and writing
// the DDS).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "converter/format_names.hpp"
#include "converter/format_tables.hpp"
#include "converter/texture.hpp"
#include "platform/texcomp/block_decoding.hpp"

namespace {

namespace fs = std::filesystem;
using assetsmith::surface;

constexpr std::uint32_t side = 1024;

std::vector<float> make_image(int kind) {
    std::vector<float> pixels(static_cast<std::size_t>(side) * side * 4);
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> noise(0.0f, 1.0f);
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            float* p = pixels.data() + (static_cast<std::size_t>(y) * side + x) * 4;
            const float u = static_cast<float>(x) / side;
            const float v = static_cast<float>(y) / side;
            if (kind == 0) {  // gradients
                p[0] = u;
                p[1] = v;
                p[2] = 0.5f + 0.5f * std::sin(10.0f * (u + v));
                p[3] = 1.0f - 0.5f * u;
            } else if (kind == 1) {  // noise
                for (int c = 0; c < 4; ++c) p[c] = noise(random);
            } else {  // normal map of a bumpy height field
                const float dx = 0.6f * std::cos(40.0f * u) * std::cos(23.0f * v);
                const float dy = -0.6f * std::sin(40.0f * u) * std::sin(23.0f * v);
                const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
                p[0] = 0.5f + 0.5f * dx / length;
                p[1] = 0.5f + 0.5f * dy / length;
                p[2] = 0.5f + 0.5f / length;
                p[3] = 1.0f;
            }
        }
    }
    return pixels;
}

const std::vector<surface>& corpus() {
    static const std::vector<surface> images = [] {
        std::vector<surface> result;
        for (int kind = 0; kind < 3; ++kind) {
            surface image = surface::make(side, side, assetsmith::r32g32b32a32_sfloat, 0, 4);
            const std::vector<float> pixels = make_image(kind);
            std::memcpy(image.pixels.data(), pixels.data(), image.byte_size);
            result.push_back(std::move(image));
        }
        return result;
    }();
    return images;
}

std::vector<int> channels_of(const std::string& format) {
    if (format.starts_with("bc1")) return {0, 1, 2};
    if (format.starts_with("bc4")) return {0};
    if (format.starts_with("bc5")) return {0, 1};
    return {0, 1, 2, 3};
}

// Squared error against the 8-bit reference, pooled over the corpus.
struct error_sum {
    double sum = 0.0;
    std::size_t count = 0;
    double psnr() const { return 10.0 * std::log10(1.0 / (sum / static_cast<double>(count))); }
};

void add_error(error_sum& total, const float* reference, const std::vector<float>& decoded,
               const std::vector<int>& channels) {
    double& sum = total.sum;
    std::size_t& count = total.count;
    for (std::size_t p = 0; p < decoded.size(); p += 4) {
        for (int c : channels) {
            const double expected = std::round(std::clamp(reference[p + c], 0.0f, 1.0f) * 255.0) / 255.0;
            const double d = expected - decoded[p + static_cast<std::size_t>(c)];
            sum += d * d;
            ++count;
        }
    }
}

// One image's error, measured afresh and added to the pooled sum.
void add_image_error(error_sum& pooled, error_sum& image, const float* reference, const std::vector<float>& decoded,
                     const std::vector<int>& channels) {
    image = {};
    add_error(image, reference, decoded, channels);
    pooled.sum += image.sum;
    pooled.count += image.count;
}

constexpr const char* image_names[] = {"gradient", "noise", "normal"};

// The pooled PSNR, and each image's own so a change can be traced to the
// image it helps.
void report_psnr(benchmark::State& state, const error_sum& pooled, const std::vector<error_sum>& images) {
    state.counters["PSNR_dB"] = pooled.psnr();
    for (std::size_t i = 0; i < images.size(); ++i)
        state.counters[std::string("PSNR_") + image_names[i]] = images[i].psnr();
}

void converter(benchmark::State& state, const std::string& format_name, std::int32_t quality) {
    const assetsmith::format_index format = assetsmith::format_from_name(format_name);
    error_sum error;
    std::vector<error_sum> images(corpus().size());
    for (auto _ : state) {
        error = {};
        for (std::size_t i = 0; i < corpus().size(); ++i) {
            const surface& image = corpus()[i];
            const surface encoded = assetsmith::convert_surface(image, quality, format);
            state.PauseTiming();
            std::vector<float> decoded;
            platform::texcomp::decode_blocks(encoded.kit_texture(), decoded);
            add_image_error(error, images[i], image.floats(), decoded, channels_of(format_name));
            state.ResumeTiming();
        }
    }
    const double pixels = static_cast<double>(side) * side * static_cast<double>(corpus().size());
    state.counters["MPix/s"] = benchmark::Counter(pixels * 1e-6 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
    report_psnr(state, error, images);
}

// The corpus as PNG files for nvcompress, written once.
const std::vector<fs::path>& corpus_pngs() {
    static const std::vector<fs::path> paths = [] {
        std::vector<fs::path> result;
        const fs::path folder = fs::temp_directory_path() / "assetsmith_bench_corpus";
        fs::create_directories(folder);
        int index = 0;
        for (const surface& image : corpus()) {
            const surface bytes = assetsmith::float_to_unorm8(image, 4);
            const fs::path path = folder / ("image" + std::to_string(index++) + ".png");
            stbi_write_png(path.c_str(), side, side, 4, bytes.pixels.data(), side * 4);
            result.push_back(path);
        }
        return result;
    }();
    return paths;
}

bool have_nvcompress() { return std::system("command -v nvcompress > /dev/null 2>&1") == 0; }

void nvcompress(benchmark::State& state, const std::string& format_name, const std::string& flag, bool fast) {
    if (!have_nvcompress()) {
        state.SkipWithError("nvcompress (Debian libnvtt-bin) is not installed");
        return;
    }
    const auto kit_format = static_cast<platform::texcomp::kit_format>(
        assetsmith::kit_format_of(assetsmith::format_from_name(format_name)));
    error_sum error;
    std::vector<error_sum> images(corpus().size());
    for (auto _ : state) {
        error = {};
        double seconds = 0.0;
        for (std::size_t i = 0; i < corpus().size(); ++i) {
            const fs::path input = corpus_pngs()[i];
            const fs::path output = fs::path(input).replace_extension(".dds");
            const std::string command = "nvcompress -nocuda -nomips " + std::string(fast ? "-fast " : "") + flag + " " +
                                        input.string() + " " + output.string() + " > /dev/null 2>&1";
            const auto start = std::chrono::steady_clock::now();
            const int status = std::system(command.c_str());
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (status != 0) {
                state.SkipWithError("nvcompress failed");
                return;
            }
            std::ifstream file(output, std::ios::binary);
            std::vector<std::uint8_t> dds{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            platform::texcomp::kit_texture texture{platform::texcomp::kit_texture_size, side, side, 0, kit_format, 4, 4, 1,
                                                   static_cast<std::uint32_t>(dds.size() - 128), dds.data() + 128};
            std::vector<float> decoded;
            platform::texcomp::decode_blocks(texture, decoded);
            add_image_error(error, images[i], corpus()[i].floats(), decoded, channels_of(format_name));
        }
        state.SetIterationTime(seconds);
    }
    const double pixels = static_cast<double>(side) * side * static_cast<double>(corpus().size());
    state.counters["MPix/s"] = benchmark::Counter(pixels * 1e-6 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
    report_psnr(state, error, images);
}

void register_all() {
    for (const char* format : {"bc1_unorm", "bc3_unorm", "bc5_unorm", "bc7_unorm"}) {
        for (const std::int32_t quality : {0, 1}) {
            benchmark::RegisterBenchmark(("assetsmith/" + std::string(format) + "/q" + std::to_string(quality)).c_str(),
                                         converter, std::string(format), quality)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(2);
        }
    }
    struct reference {
        const char* format;
        const char* flag;
    };
    for (const reference r : {reference{"bc1_unorm", "-bc1"}, reference{"bc3_unorm", "-bc3"},
                              reference{"bc5_unorm", "-bc5"}}) {
        for (const bool fast : {true, false}) {
            benchmark::RegisterBenchmark(
                ("nvcompress/" + std::string(r.format) + (fast ? "/fast" : "/normal")).c_str(), nvcompress,
                std::string(r.format), std::string(r.flag), fast)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(2);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
