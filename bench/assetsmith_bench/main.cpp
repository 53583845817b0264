// The block-compression cores of the asset converter against the reference
// encoder library (Debian libnvtt-dev), on the same 8-bit pixels, per image
// of bench/data/ (a photograph, line art, a normal map and an RGBA icon).
// Only the compressor is timed: the PNG is decoded before, and the blocks
// are decoded and measured after. The project encodes on every core (and
// once on one thread, to show the core itself); the reference runs on one
// thread, as it does without CUDA.
//
// After the runs a table per image and format gives the project's time, the
// reference's time, their ratio and the PSNRs, with the goal each pair is
// held to:
// - quality 0 against the reference's fast mode, quality 1 against its
//   normal mode: PSNR at least the reference's, time at most its time;
// - BC7 quality 0 at most 4 times the project's BC3 quality 0 time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <stb_image.h>

#include "converter/format_names.hpp"
#include "converter/format_tables.hpp"
#include "converter/texture.hpp"
#include "platform/texcomp/bc7_kit.hpp"
#include "platform/texcomp/block_decoding.hpp"
#include "platform/texcomp/block_workers.hpp"
#include "platform/texcomp/conversion_kit.hpp"

namespace {

namespace texcomp = platform::texcomp;

struct bench_image {
    std::string name;
    int width = 0;
    int height = 0;
    int channels = 0;                // the file's own, as the converter reads it
    std::vector<std::uint8_t> rgba;  // four per pixel
};

const std::vector<bench_image>& images() {
    static const std::vector<bench_image> loaded = [] {
        std::vector<bench_image> result;
        for (const char* name : {"photograph", "line_art", "normal_map", "icon"}) {
            bench_image image;
            image.name = name;
            const std::string path = std::string(ASSETSMITH_BENCH_DATA) + "/" + name + ".png";
            stbi_uc* pixels = stbi_load(path.c_str(), &image.width, &image.height, &image.channels, 4);
            if (!pixels) throw std::runtime_error("cannot read " + path);
            image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
            stbi_image_free(pixels);
            result.push_back(std::move(image));
        }
        return result;
    }();
    return loaded;
}

struct format_case {
    const char* name;  // converter format name
    std::vector<int> channels;  // channels the format holds, measured
    int reference;  // the reference's format (reference_module.cpp)
    bool has_reference;
};

const format_case formats[] = {
    {"bc1_unorm", {0, 1, 2}, 1, true},
    {"bc3_unorm", {0, 1, 2, 3}, 3, true},
    {"bc5_unorm", {0, 1}, 5, true},
    {"bc7_unorm", {0, 1, 2, 3}, 0, false},
};

struct quality_figures {
    double psnr = 0.0;
    double alpha_psnr = 0.0;  // NaN for formats without alpha
};

double psnr_of(double squared_error, std::size_t count) {
    if (squared_error == 0.0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (squared_error / static_cast<double>(count)));
}

quality_figures measure(const bench_image& image, const format_case& format, std::vector<std::uint8_t>& blocks) {
    const auto kit_format = static_cast<texcomp::kit_format>(
        assetsmith::kit_format_of(assetsmith::format_from_name(format.name)));
    const texcomp::kit_texture texture{texcomp::kit_texture_size,
                                       static_cast<std::uint32_t>(image.width),
                                       static_cast<std::uint32_t>(image.height),
                                       0,
                                       kit_format,
                                       4,
                                       4,
                                       1,
                                       static_cast<std::uint32_t>(blocks.size()),
                                       blocks.data()};
    std::vector<float> decoded;
    if (!texcomp::decode_blocks(texture, decoded)) throw std::runtime_error("undecodable blocks");
    double error = 0.0;
    double alpha_error = 0.0;
    std::size_t count = 0;
    for (std::size_t p = 0; p < decoded.size(); p += 4) {
        for (int c : format.channels) {
            const double d = image.rgba[p + static_cast<std::size_t>(c)] -
                             std::round(decoded[p + static_cast<std::size_t>(c)] * 255.0);
            error += d * d;
            ++count;
            if (c == 3) alpha_error += d * d;
        }
    }
    quality_figures figures;
    figures.psnr = psnr_of(error, count);
    const bool alpha = std::find(format.channels.begin(), format.channels.end(), 3) != format.channels.end();
    figures.alpha_psnr = alpha ? psnr_of(alpha_error, decoded.size() / 4) : NAN;
    return figures;
}

void report(benchmark::State& state, const quality_figures& figures) {
    state.counters["PSNR_dB"] = figures.psnr;
    if (!std::isnan(figures.alpha_psnr)) state.counters["alpha_PSNR_dB"] = figures.alpha_psnr;
}

std::size_t block_bytes(const bench_image& image, const format_case& format) {
    const std::size_t per_block = std::string(format.name).starts_with("bc1") ? 8 : 16;
    return static_cast<std::size_t>((image.width + 3) / 4) * ((image.height + 3) / 4) * per_block;
}

// The converter's own cores: the BC7 kit for BC7, the conversion kit for
// the others, with the settings the converter hands them.
void project(benchmark::State& state, const bench_image& image, const format_case& format, std::int32_t quality,
             unsigned threads) {
    texcomp::set_worker_count(threads);
    const assetsmith::format_index target = assetsmith::format_from_name(format.name);
    std::vector<std::uint8_t> blocks(block_bytes(image, format));
    std::vector<std::uint8_t> pixels = image.rgba;
    const bool bc7 = std::string(format.name).starts_with("bc7");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (bc7) {
            const texcomp::rgba_surface surface{pixels.data(), image.width, image.height, image.width * 4};
            texcomp::compress_blocks_bc7(surface, blocks.data(), assetsmith::bc7_settings(quality, image.channels));
        } else {
            const texcomp::kit_texture source{texcomp::kit_texture_size,
                                              static_cast<std::uint32_t>(image.width),
                                              static_cast<std::uint32_t>(image.height),
                                              0,
                                              texcomp::kit_format::rgba_8888,
                                              4,
                                              4,
                                              1,
                                              static_cast<std::uint32_t>(pixels.size()),
                                              pixels.data()};
            texcomp::kit_texture destination = source;
            destination.format = static_cast<texcomp::kit_format>(assetsmith::kit_format_of(target));
            destination.data_size = static_cast<std::uint32_t>(blocks.size());
            destination.data = blocks.data();
            texcomp::compress_options options{};
            options.size = texcomp::compress_options_size;
            options.disable_multithreading = 1;
            options.quality = assetsmith::kit_quality(quality);
            options.input_gamma = 2.2f;
            if (texcomp::convert_texture(source, destination, options) != texcomp::kit_status::ok) {
                state.SkipWithError("conversion failed");
                break;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    texcomp::set_worker_count(0);
    report(state, measure(image, format, blocks));
}

// The reference runs behind a small module loaded with its own symbols bound
// first: the reference library carries a modified copy of libsquish under
// the same symbol names, and the two must not stand in for each other.
using reference_function = int (*)(const std::uint8_t*, int, int, int, int, std::uint8_t*, std::size_t,
                                   double*);

reference_function reference_compressor() {
    static const reference_function function = [] {
        void* module = dlopen(ASSETSMITH_BENCH_REFERENCE, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (!module) throw std::runtime_error(std::string("cannot load the reference: ") + dlerror());
        return reinterpret_cast<reference_function>(dlsym(module, "reference_compress"));
    }();
    return function;
}

// The reference library on the same pixels (in its BGRA order), no mip
// maps, no header, output kept in memory.
void reference(benchmark::State& state, const bench_image& image, const format_case& format, bool fast) {
    std::vector<std::uint8_t> bgra = image.rgba;
    for (std::size_t p = 0; p < bgra.size(); p += 4) std::swap(bgra[p], bgra[p + 2]);
    std::vector<std::uint8_t> blocks(block_bytes(image, format));
    const reference_function compress = reference_compressor();
    for (auto _ : state) {
        double seconds = 0.0;
        if (!compress(bgra.data(), image.width, image.height, format.reference, fast ? 1 : 0, blocks.data(),
                      blocks.size(), &seconds)) {
            state.SkipWithError("the reference failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    report(state, measure(image, format, blocks));
}

std::string project_name(const bench_image& image, const format_case& format, std::int32_t quality, bool one_thread) {
    return "assetsmith/" + image.name + "/" + format.name + "/q" + std::to_string(quality) +
           (one_thread ? "/one_thread" : "/all_cores");
}

std::string reference_name(const bench_image& image, const format_case& format, bool fast) {
    return std::string("nvtt/") + image.name + "/" + format.name + (fast ? "/fast" : "/normal");
}

void register_all() {
    for (const bench_image& image : images()) {
        for (const format_case& format : formats) {
            for (const std::int32_t quality : {0, 1}) {
                for (const bool one_thread : {false, true}) {
                    benchmark::RegisterBenchmark(project_name(image, format, quality, one_thread).c_str(), project,
                                                 image, format, quality, one_thread ? 1u : 0u)
                        ->Unit(benchmark::kMillisecond)
                        ->UseManualTime()
                        ->MinTime(0.2);
                }
            }
            if (!format.has_reference) continue;
            for (const bool fast : {true, false}) {
                benchmark::RegisterBenchmark(reference_name(image, format, fast).c_str(), reference, image, format, fast)
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->MinTime(0.2);
            }
        }
    }
}

// Keeps each benchmark's time (the median when repeated) and counters, and
// prints the comparison table after the runs.
class table_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string name = run.run_name.function_name;
            if (!median && results_.count(name) && results_[name].from_median) continue;
            result& kept = results_[name];
            if (run.error_occurred) {
                kept.failed = true;
                continue;
            }
            kept.milliseconds = run.GetAdjustedRealTime();
            kept.from_median = median;
            const auto psnr = run.counters.find("PSNR_dB");
            if (psnr != run.counters.end()) kept.psnr = psnr->second;
            const auto alpha = run.counters.find("alpha_PSNR_dB");
            if (alpha != run.counters.end()) kept.alpha_psnr = alpha->second;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nPer image and format (times in ms; ratio = project / reference; PSNR in dB, alpha PSNR in "
                    "brackets):\n");
        for (const bench_image& image : images()) {
            std::printf("\n%s\n", image.name.c_str());
            std::printf("  %-10s %-3s %9s %9s %9s %7s  %-17s %-17s %s\n", "format", "q", "project", "1 thread",
                        "reference", "ratio", "PSNR project", "PSNR reference", "goal");
            for (const format_case& format : formats) {
                for (const std::int32_t quality : {0, 1}) print_row(image, format, quality);
            }
        }
    }

private:
    struct result {
        double milliseconds = NAN;
        double psnr = NAN;
        double alpha_psnr = NAN;
        bool from_median = false;
        bool failed = false;
    };

    const result* find(const std::string& name) const {
        const auto found = results_.find(name);
        return found == results_.end() || found->second.failed ? nullptr : &found->second;
    }

    static std::string psnr_text(const result* r) {
        if (!r) return "-";
        char text[64];
        if (std::isnan(r->alpha_psnr)) std::snprintf(text, sizeof text, "%.3f", r->psnr);
        else std::snprintf(text, sizeof text, "%.3f (%.3f)", r->psnr, r->alpha_psnr);
        return text;
    }

    void print_row(const bench_image& image, const format_case& format, std::int32_t quality) const {
        const result* all = find(project_name(image, format, quality, false));
        const result* one = find(project_name(image, format, quality, true));
        if (!all) return;
        const result* other = nullptr;
        std::string goal;
        double ratio = NAN;
        if (format.has_reference) {
            other = find(reference_name(image, format, quality == 0));
            if (other) {
                ratio = all->milliseconds / other->milliseconds;
                const bool met = ratio <= 1.0 && all->psnr >= other->psnr &&
                                 (std::isnan(other->alpha_psnr) || all->alpha_psnr >= other->alpha_psnr);
                goal = std::string(quality == 0 ? "vs fast: " : "vs normal: ") + (met ? "met" : "NOT met");
            }
        } else if (quality == 0) {
            // BC7 at quality 0 against the project's own BC3 at quality 0.
            other = find(project_name(image, formats[1], 0, false));
            const result* other_one = find(project_name(image, formats[1], 0, true));
            if (other) {
                ratio = all->milliseconds / other->milliseconds;
                goal = std::string("vs own BC3 q0, <= 4x: ") + (ratio <= 4.0 ? "met" : "NOT met");
                if (one && other_one) {
                    char text[64];
                    std::snprintf(text, sizeof text, " (one thread: %.2fx)", one->milliseconds / other_one->milliseconds);
                    goal += text;
                }
            }
        }
        std::printf("  %-10s %-3d %9.2f %9.2f %9.2f %7.2f  %-17s %-17s %s\n", format.name, quality, all->milliseconds,
                    one ? one->milliseconds : NAN, other ? other->milliseconds : NAN, ratio, psnr_text(all).c_str(),
                    format.has_reference ? psnr_text(other).c_str() : "-", goal.c_str());
    }

    std::map<std::string, result> results_;
};

}  // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    table_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
