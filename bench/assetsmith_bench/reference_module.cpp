// The reference encoder library behind one C function, so the benchmark can
// load it with its own symbols bound first (see main.cpp).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <nvtt/nvtt.h>

namespace {

struct collected_output : nvtt::OutputHandler {
    std::vector<std::uint8_t> bytes;
    void beginImage(int, int, int, int, int, int) override {}
    bool writeData(const void* data, int size) override {
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
        return true;
    }
};

}  // namespace

// Compresses BGRA pixels to `format` (1 BC1, 3 BC3, 5 BC5) in the fastest
// (`fast` 1) or the normal mode, on one thread, without mip maps or header.
// `seconds` receives the time of the compression alone. Returns 1 when the
// output has exactly `size` bytes.
extern "C" __attribute__((visibility("default"))) int reference_compress(const std::uint8_t* bgra, int width,
                                                                        int height, int format, int fast,
                                                                        std::uint8_t* out, std::size_t size,
                                                                        double* seconds) {
    const nvtt::Format formats[] = {nvtt::Format_RGB, nvtt::Format_BC1, nvtt::Format_BC1a, nvtt::Format_BC3,
                                    nvtt::Format_BC3n, nvtt::Format_BC5};
    if (format < 1 || format > 5) return 0;
    nvtt::InputOptions input;
    input.setTextureLayout(nvtt::TextureType_2D, width, height);
    input.setFormat(nvtt::InputFormat_BGRA_8UB);
    input.setMipmapGeneration(false);
    input.setMipmapData(bgra, width, height);
    nvtt::CompressionOptions compression;
    compression.setFormat(formats[format]);
    compression.setQuality(fast ? nvtt::Quality_Fastest : nvtt::Quality_Normal);
    collected_output output;
    output.bytes.reserve(size);
    nvtt::OutputOptions output_options;
    output_options.setOutputHandler(&output);
    output_options.setOutputHeader(false);
    nvtt::Compressor compressor;
    compressor.enableCudaAcceleration(false);
    const auto start = std::chrono::steady_clock::now();
    const bool ok = compressor.process(input, compression, output_options);
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok || output.bytes.size() != size) return 0;
    std::memcpy(out, output.bytes.data(), size);
    return 1;
}
