#pragma once
// Small images for the encoder tests: smooth gradients with a few hard edges
// and an alpha ramp, uniform noise, and the PSNR between two float images.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace platform::texcomp::testing {

// width × height × 4 floats in 0 to 1 (times `scale` for colour).
inline std::vector<float> gradient_image(std::uint32_t width, std::uint32_t height, float scale = 1.0f) {
    std::vector<float> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            float* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            const float u = static_cast<float>(x) / static_cast<float>(width);
            const float v = static_cast<float>(y) / static_cast<float>(height);
            p[0] = scale * u;
            p[1] = scale * (0.5f + 0.4f * std::sin(6.0f * v));
            p[2] = scale * (((x / 5 + y / 7) % 2) ? 0.8f : 0.2f);  // hard edges
            p[3] = 1.0f - 0.75f * v;
        }
    }
    return pixels;
}

// width × height × 4 floats of uniform noise in 0 to 1, the same for the
// same seed on every platform (the generator's raw output is used, not a
// distribution whose algorithm the library chooses).
inline std::vector<float> noise_image(std::uint32_t width, std::uint32_t height, std::uint32_t seed = 1234) {
    std::mt19937 random(seed);
    std::vector<float> pixels(static_cast<std::size_t>(width) * height * 4);
    for (float& value : pixels) value = static_cast<float>(random() >> 8) / static_cast<float>(1u << 24);
    return pixels;
}

// PSNR in dB over the listed channels, with `peak` as the largest value.
inline double psnr(const std::vector<float>& a, const std::vector<float>& b, std::initializer_list<int> channels,
                   double peak = 1.0) {
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t p = 0; p + 3 < a.size(); p += 4) {
        for (int c : channels) {
            const double d = static_cast<double>(a[p + static_cast<std::size_t>(c)]) - b[p + static_cast<std::size_t>(c)];
            sum += d * d;
            ++count;
        }
    }
    const double mse = sum / static_cast<double>(count);
    return mse == 0.0 ? 200.0 : 10.0 * std::log10(peak * peak / mse);
}

}  // namespace platform::texcomp::testing
