// Makes the images the block-compression benchmark and the converter tests
// read (see bench/data/README.md): a photograph crop from a JPEG file, and
// generated line art, normal map and RGBA icon. Run once by hand; the results
// are kept in the tree, so neither the build nor the tests run this.
//
//   assetsmith_bench_images PHOTO.jpg BENCH_DATA_DIR TEST_DATA_DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

namespace {

struct image {
    int width = 0;
    int height = 0;
    std::vector<float> rgba;  // 0 to 1, four per pixel
    float* at(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

image blank(int side, float r, float g, float b, float a) {
    image result{side, side, {}};
    result.rgba.resize(static_cast<std::size_t>(side) * side * 4);
    for (std::size_t p = 0; p < result.rgba.size(); p += 4) {
        result.rgba[p] = r;
        result.rgba[p + 1] = g;
        result.rgba[p + 2] = b;
        result.rgba[p + 3] = a;
    }
    return result;
}

// Opaque pictures are written as RGB, as such files usually are.
bool write_png(const image& picture, int channels, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
        if (static_cast<int>(i % 4) < channels)
            bytes.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(picture.rgba[i], 0.0f, 1.0f) * 255.0f)));
    }
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, channels, bytes.data(), picture.width * channels)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A side × side crop of the photograph, its top left corner at (x0, y0).
bool write_crop(const std::uint8_t* photo, int photo_width, int x0, int y0, int side, const std::string& path) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(side) * side * 3);
    for (int y = 0; y < side; ++y)
        std::copy_n(photo + (static_cast<std::size_t>(y0 + y) * photo_width + x0) * 3, side * 3,
                    bytes.data() + static_cast<std::size_t>(y) * side * 3);
    if (!stbi_write_png(path.c_str(), side, side, 3, bytes.data(), side * 3)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

float smooth_step(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float segment_distance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Black strokes on white paper, anti-aliased: straight lines, circles and a
// hatched panel, as a scanned technical drawing would look after cleaning.
image line_art(int side) {
    image picture = blank(side, 1.0f, 1.0f, 1.0f, 1.0f);
    struct segment {
        float ax, ay, bx, by, width;
    };
    std::vector<segment> segments;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(0.0f, static_cast<float>(side));
    for (int i = 0; i < 60; ++i)
        segments.push_back({position(random), position(random), position(random), position(random), i % 3 ? 1.2f : 2.5f});
    for (float x = side * 0.6f; x < side * 0.95f; x += 9.0f)  // hatching
        segments.push_back({x, side * 0.6f, x + side * 0.05f, side * 0.95f, 1.0f});
    struct circle {
        float x, y, radius, width;
    };
    std::vector<circle> circles;
    for (int i = 0; i < 25; ++i)
        circles.push_back({position(random), position(random), 10.0f + position(random) * 0.15f, i % 2 ? 1.5f : 3.0f});
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            float ink = 0.0f;
            for (const segment& s : segments) {
                const float d = segment_distance(px, py, s.ax, s.ay, s.bx, s.by);
                ink = std::max(ink, 1.0f - smooth_step(s.width * 0.5f - 0.5f, s.width * 0.5f + 0.5f, d));
            }
            for (const circle& c : circles) {
                const float d = std::fabs(std::hypot(px - c.x, py - c.y) - c.radius);
                ink = std::max(ink, 1.0f - smooth_step(c.width * 0.5f - 0.5f, c.width * 0.5f + 0.5f, d));
            }
            float* p = picture.at(x, y);
            for (int c = 0; c < 3; ++c) p[c] = 1.0f - ink * 0.92f;
        }
    }
    return picture;
}

// Tangent-space normals of a height field of rivets, dents and ridges.
image normal_map(int side) {
    std::vector<float> height(static_cast<std::size_t>(side) * side);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    struct bump {
        float x, y, radius, depth;
    };
    std::vector<bump> bumps;
    for (int i = 0; i < 90; ++i)
        bumps.push_back({unit(random) * side, unit(random) * side, 8.0f + 50.0f * unit(random),
                         (unit(random) < 0.5f ? -1.0f : 1.0f) * (4.0f + 12.0f * unit(random))});
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float u = static_cast<float>(x) / side;
            const float v = static_cast<float>(y) / side;
            float h = 3.0f * std::sin(37.0f * u + 5.0f * std::sin(9.0f * v)) + 2.0f * std::sin(61.0f * v);
            for (const bump& b : bumps) {
                const float d = std::hypot(static_cast<float>(x) - b.x, static_cast<float>(y) - b.y) / b.radius;
                if (d < 1.0f) h += b.depth * std::sqrt(1.0f - d * d);
            }
            h += 0.6f * unit(random);  // surface grain
            height[static_cast<std::size_t>(y) * side + x] = h;
        }
    }
    image picture = blank(side, 0.5f, 0.5f, 1.0f, 1.0f);
    const auto h = [&](int x, int y) {
        return height[static_cast<std::size_t>(std::clamp(y, 0, side - 1)) * side + std::clamp(x, 0, side - 1)];
    };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = (h(x + 1, y) - h(x - 1, y)) * 0.5f;
            const float dy = (h(x, y + 1) - h(x, y - 1)) * 0.5f;
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            float* p = picture.at(x, y);
            p[0] = 0.5f - 0.5f * dx / length;
            p[1] = 0.5f - 0.5f * dy / length;
            p[2] = 0.5f + 0.5f / length;
        }
    }
    return picture;
}

// An application icon: a rounded square with a diagonal gradient, a soft
// drop shadow, a glossy disc and a ring, all with soft edges on a
// transparent background (colour black where nothing is drawn).
image icon(int side) {
    image picture = blank(side, 0.0f, 0.0f, 0.0f, 0.0f);
    const float s = static_cast<float>(side);
    const auto rounded_box = [](float px, float py, float cx, float cy, float half, float radius) {
        const float qx = std::fabs(px - cx) - half + radius;
        const float qy = std::fabs(py - cy) - half + radius;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
    const auto over = [](float* p, float r, float g, float b, float a) {
        const float out = a + p[3] * (1.0f - a);
        if (out <= 0.0f) return;
        p[0] = (r * a + p[0] * p[3] * (1.0f - a)) / out;
        p[1] = (g * a + p[1] * p[3] * (1.0f - a)) / out;
        p[2] = (b * a + p[2] * p[3] * (1.0f - a)) / out;
        p[3] = out;
    };
    const float edge = s / 512.0f;  // about one pixel of anti-aliasing at 512
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            float* p = picture.at(x, y);
            // Shadow: offset down, blurred over a twentieth of the side.
            const float shadow = rounded_box(px, py, s * 0.5f, s * 0.53f, s * 0.40f, s * 0.09f);
            over(p, 0.0f, 0.0f, 0.0f, 0.55f * (1.0f - smooth_step(-s * 0.02f, s * 0.05f, shadow)));
            const float box = rounded_box(px, py, s * 0.5f, s * 0.48f, s * 0.38f, s * 0.08f);
            const float t = (px + py) / (2.0f * s);
            over(p, 0.15f + 0.7f * t, 0.35f + 0.3f * (1.0f - t), 0.9f - 0.5f * t, 1.0f - smooth_step(-edge, edge, box));
            // Disc with a highlight, then a translucent ring around it.
            const float disc = std::hypot(px - s * 0.5f, py - s * 0.46f) - s * 0.22f;
            const float gloss = std::clamp(1.0f - std::hypot(px - s * 0.43f, py - s * 0.38f) / (s * 0.25f), 0.0f, 1.0f);
            over(p, 0.95f, 0.85f * (0.6f + 0.4f * gloss), 0.25f + 0.6f * gloss, 1.0f - smooth_step(-edge, edge, disc));
            const float ring = std::fabs(std::hypot(px - s * 0.5f, py - s * 0.46f) - s * 0.30f) - s * 0.015f;
            over(p, 1.0f, 1.0f, 1.0f, 0.6f * (1.0f - smooth_step(-edge * 2.0f, edge * 2.0f, ring)));
            // A glow that fades out past the box's corner.
            const float glow = std::hypot(px - s * 0.82f, py - s * 0.16f) / (s * 0.14f);
            over(p, 1.0f, 0.95f, 0.6f, 0.8f * (1.0f - smooth_step(0.2f, 1.0f, glow)));
        }
    }
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PHOTO.jpg BENCH_DATA_DIR TEST_DATA_DIR\n", argv[0]);
        return 2;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    std::uint8_t* photo = stbi_load(argv[1], &width, &height, &channels, 3);
    if (!photo || width < 1024 || height < 1024) {
        std::fprintf(stderr, "cannot read a photograph of at least 1024 x 1024 from %s\n", argv[1]);
        return 1;
    }
    const std::string bench = argv[2];
    const std::string tests = argv[3];
    const int x0 = (width - 1024) / 2;
    const int y0 = (height - 1024) / 2;
    bool ok = write_crop(photo, width, x0, y0, 1024, bench + "/photograph.png") &&
              write_crop(photo, width, x0 + 300, y0 + 590, 64, tests + "/opaque.png") &&
              write_png(line_art(1024), 3, bench + "/line_art.png") && write_png(normal_map(1024), 3, bench + "/normal_map.png") &&
              write_png(icon(1024), 4, bench + "/icon.png") && write_png(icon(512), 4, tests + "/icon.png");
    stbi_image_free(photo);
    return ok ? 0 : 1;
}
