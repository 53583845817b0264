#pragma once
// Readers the encoder tests reload written files with, independent of the
// stand-in's own decoders: TIFF through libtiff, GIF through giflib and
// icons by taking their PNG entry apart and decoding it with stb_image.
// Every reader answers 8-bit RGBA rows, or an empty image (with the
// reason) when the file is not what the encoders write.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <stb/stb_image.h>
#include <tiffio.h>

namespace platform::wic::testing {

struct rgba_image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
    std::string problem;  // empty when the file was read
    int colours = 0;      // GIF: entries of the colour table
};

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The current directory's image: gray, RGB or RGBA samples of 8 bits, as
// the TIFF encoder writes them.
inline rgba_image read_tiff_directory(TIFF* tiff) {
    rgba_image out;
    std::uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, extra_count = 0;
    std::uint16_t* extra = nullptr;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &out.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &out.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extra_count, &extra);
    const bool gray = samples == 1 && photometric == PHOTOMETRIC_MINISBLACK;
    const bool rgb = samples == 3 && photometric == PHOTOMETRIC_RGB && extra_count == 0;
    const bool rgba = samples == 4 && photometric == PHOTOMETRIC_RGB && extra_count == 1 &&
                      extra[0] == EXTRASAMPLE_UNASSALPHA;
    if (bits != 8 || planar != PLANARCONFIG_CONTIG || !(gray || rgb || rgba)) return {0, 0, {}, "unexpected sample layout"};
    std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
    out.rgba.resize(std::size_t{out.width} * out.height * 4);
    for (std::uint32_t y = 0; y < out.height; ++y) {
        if (TIFFReadScanline(tiff, row.data(), y, 0) != 1) return {0, 0, {}, "short image"};
        for (std::uint32_t x = 0; x < out.width; ++x) {
            std::uint8_t* pixel = out.rgba.data() + (std::size_t{y} * out.width + x) * 4;
            const std::uint8_t* in = row.data() + std::size_t{x} * samples;
            for (int c = 0; c < 3; ++c) pixel[c] = in[gray ? 0 : c];
            pixel[3] = rgba ? in[3] : 255;
        }
    }
    return out;
}

// Every image of the file, one per directory; one image with the reason
// when the file is not a TIFF file.
inline std::vector<rgba_image> read_tiff_pages(const std::filesystem::path& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) return {{0, 0, {}, "not a TIFF file"}};
    std::vector<rgba_image> pages;
    do {
        pages.push_back(read_tiff_directory(tiff));
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return pages;
}

// The first image.
inline rgba_image read_tiff(const std::filesystem::path& path) { return read_tiff_pages(path).front(); }

// Frame `index` at its own size; transparent pixels read as their table
// colour with alpha 0.
inline rgba_image gif_frame(GifFileType* gif, int index) {
    const SavedImage& frame = gif->SavedImages[index];
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    if (!map) return {0, 0, {}, "frame without colours"};
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, index, &control);
    rgba_image out;
    out.width = static_cast<std::uint32_t>(frame.ImageDesc.Width);
    out.height = static_cast<std::uint32_t>(frame.ImageDesc.Height);
    out.colours = map->ColorCount;
    out.rgba.resize(std::size_t{out.width} * out.height * 4);
    for (std::size_t i = 0; i < std::size_t{out.width} * out.height; ++i) {
        const int index_of_colour = frame.RasterBits[i];
        const GifColorType colour =
            index_of_colour < map->ColorCount ? map->Colors[index_of_colour] : GifColorType{0, 0, 0};
        out.rgba[i * 4] = colour.Red;
        out.rgba[i * 4 + 1] = colour.Green;
        out.rgba[i * 4 + 2] = colour.Blue;
        out.rgba[i * 4 + 3] = index_of_colour == control.TransparentColor ? 0 : 255;
    }
    return out;
}

// Every frame of the file, each at its own size and the screen's top
// left; one image with the reason when the file is not such a GIF.
inline std::vector<rgba_image> read_gif_frames(const std::filesystem::path& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return {{0, 0, {}, "not a GIF file"}};
    std::vector<rgba_image> frames;
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        DGifCloseFile(gif, &error);
        return {{0, 0, {}, "no frames"}};
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        const GifImageDesc& at = gif->SavedImages[i].ImageDesc;
        frames.push_back(at.Left == 0 && at.Top == 0 && at.Width <= gif->SWidth && at.Height <= gif->SHeight
                             ? gif_frame(gif, i)
                             : rgba_image{0, 0, {}, "frame off the screen"});
    }
    DGifCloseFile(gif, &error);
    return frames;
}

// The one frame of a file, which covers the screen.
inline rgba_image read_gif(const std::filesystem::path& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return {0, 0, {}, "not a GIF file"};
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount != 1) {
        DGifCloseFile(gif, &error);
        return {0, 0, {}, "not one frame"};
    }
    const GifImageDesc& at = gif->SavedImages[0].ImageDesc;
    rgba_image out = at.Width == gif->SWidth && at.Height == gif->SHeight
                         ? gif_frame(gif, 0)
                         : rgba_image{0, 0, {}, "frame does not cover the screen"};
    DGifCloseFile(gif, &error);
    return out;
}

inline std::uint32_t little_endian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// The PNG entry of an icon of one image; empty when the directory is not
// that of one 32-bit PNG entry whose stated size matches the PNG's.
inline std::vector<std::uint8_t> icon_png(const std::vector<std::uint8_t>& file) {
    if (file.size() < 22 + 24 || little_endian(file, 0, 2) != 0 || little_endian(file, 2, 2) != 1 ||
        little_endian(file, 4, 2) != 1 || little_endian(file, 10, 2) != 1 || little_endian(file, 12, 2) != 32)
        return {};
    const std::uint32_t size = little_endian(file, 14, 4);
    const std::uint32_t offset = little_endian(file, 18, 4);
    if (offset != 22 || std::size_t{offset} + size != file.size() || std::memcmp(file.data() + 22, "\x89PNG", 4) != 0)
        return {};
    // The entry's sides (0 for 256) must be the PNG's.
    const std::uint32_t png_width = std::uint32_t{file[22 + 16]} << 24 | file[22 + 17] << 16 | file[22 + 18] << 8 | file[22 + 19];
    const std::uint32_t png_height = std::uint32_t{file[22 + 20]} << 24 | file[22 + 21] << 16 | file[22 + 22] << 8 | file[22 + 23];
    if ((png_width & 0xFF) != file[6] || (png_height & 0xFF) != file[7]) return {};
    return {file.begin() + 22, file.end()};
}

inline rgba_image read_ico(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> png = icon_png(file_bytes(path));
    if (png.empty()) return {0, 0, {}, "not an icon of one PNG"};
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4);
    if (!pixels) return {0, 0, {}, "undecodable PNG entry"};
    if (channels != 4) {
        stbi_image_free(pixels);
        return {0, 0, {}, "PNG entry without alpha"};
    }
    rgba_image out;
    out.width = static_cast<std::uint32_t>(width);
    out.height = static_cast<std::uint32_t>(height);
    out.rgba.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    return out;
}

}  // namespace platform::wic::testing
