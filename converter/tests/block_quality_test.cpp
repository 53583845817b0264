// What the block encoders make of real pictures, through the converter
// library as hosts load it: the kept fixtures in tests/data/ (a photograph
// crop and a soft-edged icon, see the README there) are converted by image
// definitions and the DDS levels decoded again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <stb_image.h>

#include "converter/format_names.hpp"
#include "converter/loader/converter_library.hpp"
#include "converter/surface.hpp"
#include "converter/tests/image_fixture.hpp"
#include "converter/texture.hpp"
#include "platform/texcomp/block_decoding.hpp"
#include "platform/texcomp/block_workers.hpp"

namespace assetsmith {
namespace {

namespace fs = std::filesystem;
namespace texcomp = platform::texcomp;
using bytes = std::vector<std::uint8_t>;

const fs::path fixtures = fs::path(__FILE__).parent_path() / "data";

struct picture {
    int width = 0;
    int height = 0;
    bytes rgba;  // four per pixel, as the converter reads the file
};

picture load(const fs::path& path) {
    picture result;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &result.width, &result.height, &channels, 4);
    if (pixels) {
        result.rgba.assign(pixels, pixels + static_cast<std::size_t>(result.width) * result.height * 4);
        stbi_image_free(pixels);
    }
    return result;
}

// The decoded 8-bit RGBA of every level of a DDS file the converter wrote.
std::vector<bytes> decoded_levels(const fs::path& path, const std::string& format) {
    const testing::dds_view dds = testing::read_dds(path);
    std::vector<bytes> levels;
    std::size_t offset = 0;
    std::uint32_t width = dds.width();
    std::uint32_t height = dds.height();
    for (std::uint32_t level = 0; level < dds.levels(); ++level) {
        surface encoded = surface::make(width, height, format_from_name(format), 0, 4);
        if (148 + offset + encoded.byte_size > dds.bytes.size()) break;
        std::memcpy(encoded.pixels.data(), dds.data() + offset, encoded.byte_size);
        offset += encoded.byte_size;
        std::vector<float> decoded;
        if (!texcomp::decode_blocks(encoded.kit_texture(), decoded)) break;
        bytes rgba(decoded.size());
        for (std::size_t i = 0; i < decoded.size(); ++i)
            rgba[i] = static_cast<std::uint8_t>(std::lround(decoded[i] * 255.0f));
        levels.push_back(std::move(rgba));
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
    return levels;
}

struct psnr_figures {
    double rgba = 0.0;
    double alpha = 0.0;
};

double psnr(double squared_error, std::size_t count) {
    if (squared_error == 0.0) return 99.0;  // exact
    return 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(count) / squared_error);
}

psnr_figures compare(const bytes& expected, const bytes& decoded) {
    double all = 0.0;
    double alpha = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const double d = static_cast<double>(expected[i]) - decoded[i];
        all += d * d;
        if (i % 4 == 3) alpha += d * d;
    }
    return {psnr(all, expected.size()), psnr(alpha, expected.size() / 4)};
}

class block_quality_test : public ::testing::Test, public testing::tree_fixture {
protected:
    converter_library library{ASSETSMITH_LIBRARY};

    void copy_fixture(const std::string& name, const std::string& as) {
        fs::copy_file(fixtures / name, source / as, fs::copy_options::overwrite_existing);
        testing::set_age(source / as, std::chrono::hours(-1));
    }

    // One image definition per target format, each named `<stem>_<format>`.
    void define(const std::string& file, const std::vector<std::string>& formats) {
        const std::string stem = fs::path(file).stem().string();
        std::string text;
        for (const std::string& format : formats) {
            if (!text.empty()) text += "---\n";
            text += "type: image\nsource_files: " + file + "\ntarget_file: " + stem + "_" + format +
                    "\ntarget_format: " + format + "\n";
        }
        source_file(stem + ".assetdef", text);
    }

    void convert(std::int32_t quality) {
        assetsmith_handle* handle = library.init_asset_converter(source.c_str(), target.c_str(), quality);
        ASSERT_NE(handle, nullptr);
        const bool converted = library.convert(handle);
        const std::string error = handle->last_error ? handle->last_error : "";
        library.destroy_asset_converter(handle);
        ASSERT_TRUE(converted) << error;
    }
};

TEST_F(block_quality_test, opaque_photograph_keeps_alpha_255_in_every_bc7_level) {
    // The kept crop is an RGB file (three channels: the colour-only
    // profiles); the same pixels as RGBA take the alpha profiles.
    const picture photo = load(fixtures / "opaque.png");
    ASSERT_EQ(photo.width, 64);
    testing::write_png(source / "opaque_rgba.png", photo.width, photo.height, 4, photo.rgba);
    testing::set_age(source / "opaque_rgba.png", std::chrono::hours(-1));
    for (const std::string file : {"opaque.png", "opaque_rgba.png"}) {
        if (file == "opaque.png") copy_fixture("opaque.png", file);
        // The definition of the report, word for word, beside the others.
        if (file == "opaque.png")
            source_file("opaque.assetdef",
                        "type: image\nsource_files: opaque.png\ntarget_file: opaque\ntarget_format: bc7_unorm\n");
        else
            define(file, {"bc7_unorm"});
        for (const std::int32_t quality : {0, 1}) {
            fs::remove_all(target);
            convert(quality);
            const fs::path output = target / (file == "opaque.png" ? "opaque.dds" : "opaque_rgba_bc7_unorm.dds");
            const std::vector<bytes> levels = decoded_levels(output, "bc7_unorm");
            ASSERT_EQ(levels.size(), 7u) << file;  // 64 × 64 down to 1 × 1
            for (std::size_t level = 0; level < levels.size(); ++level) {
                int off = 0;
                for (std::size_t i = 3; i < levels[level].size(); i += 4) off += levels[level][i] != 255 ? 1 : 0;
                EXPECT_EQ(off, 0) << file << " quality " << quality << " level " << level
                                  << ": pixels whose alpha is not 255";
            }
            EXPECT_GT(compare(photo.rgba, levels[0]).rgba, 40.0) << file << " quality " << quality;
        }
    }
}

TEST_F(block_quality_test, bc7_fast_is_at_least_as_good_as_bc3_fast) {
    // Soft edges (blurred shadow, anti-aliased shapes, translucent ring and
    // glow) are where colour and alpha compete for BC7's bits.
    for (const std::string file : {"opaque.png", "icon.png"}) {
        copy_fixture(file, file);
        define(file, {"bc3_unorm", "bc7_unorm"});
        convert(0);
        const picture original = load(fixtures / file);
        const std::string stem = fs::path(file).stem().string();
        const psnr_figures bc3 = compare(original.rgba, decoded_levels(target / (stem + "_bc3_unorm.dds"), "bc3_unorm")[0]);
        const psnr_figures bc7 = compare(original.rgba, decoded_levels(target / (stem + "_bc7_unorm.dds"), "bc7_unorm")[0]);
        EXPECT_GE(bc7.rgba, bc3.rgba) << file;
        EXPECT_GE(bc7.alpha, bc3.alpha) << file;
    }
}

// Every block is encoded from its own pixels, so the number of threads that
// share the work must not show in the output.
TEST(block_workers_in_the_converter, output_is_the_same_on_any_number_of_threads) {
    const picture icon = load(fixtures / "icon.png");
    ASSERT_EQ(icon.width, 512);
    // A crop over the icon's soft top-right corner, with partial blocks on
    // the right and at the bottom.
    constexpr std::uint32_t width = 102;
    constexpr std::uint32_t height = 62;
    bytes crop;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = icon.rgba.data() + ((20 + y) * 512 + 380) * 4;
        crop.insert(crop.end(), row, row + width * 4);
    }
    texture image(width, height, r8g8b8a8_unorm, 0, 4, crop.data());
    surface level = convert_surface(image.layers[0][0], 0, r32g32b32a32_sfloat);
    for (const std::string format : {"bc1_unorm", "bc3_unorm", "bc5_unorm", "bc6h_ufloat", "bc7_unorm"}) {
        for (const std::int32_t quality : {0, 1}) {
            bytes expected;
            for (const unsigned threads : {1u, 3u, 0u}) {
                texcomp::set_worker_count(threads);
                const surface encoded = convert_surface(level, quality, format_from_name(format));
                if (expected.empty()) expected = encoded.pixels;
                else EXPECT_EQ(encoded.pixels, expected) << format << " quality " << quality << " threads " << threads;
            }
        }
    }
    texcomp::set_worker_count(0);
}

}  // namespace
}  // namespace assetsmith
