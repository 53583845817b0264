// GIF files of one frame through giflib, written into memory.
#include <memory>
#include <unordered_map>

#include <gif_lib.h>

#include "platform/wic/container_encoders.hpp"

namespace platform::wic {
namespace {

constexpr int max_colours = 256;
// Pixels less than half opaque become the transparent colour.
constexpr BYTE opaque_threshold = 128;

int append_output(GifFileType* gif, const GifByteType* data, int size) {
    auto* out = static_cast<std::vector<BYTE>*>(gif->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

struct indexed_image {
    std::vector<GifColorType> palette;
    std::vector<GifPixelType> indices;
    int transparent = NO_TRANSPARENT_COLOR;
};

std::uint32_t rgb_of(const BYTE* pixel) {
    return std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2];
}

// The exact palette, in order of first appearance, when the image's
// opaque colours fit the slots; false otherwise.
bool index_exactly(const packed_image& image, int slots, indexed_image& out) {
    std::unordered_map<std::uint32_t, GifPixelType> index_of;
    const std::size_t count = std::size_t{image.width} * image.height;
    out.indices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const BYTE* pixel = image.bytes.data() + i * 4;
        if (pixel[3] < opaque_threshold) continue;
        const auto [at, added] = index_of.try_emplace(rgb_of(pixel), static_cast<GifPixelType>(out.palette.size()));
        if (added) {
            if (static_cast<int>(out.palette.size()) == slots) return false;
            out.palette.push_back({pixel[0], pixel[1], pixel[2]});
        }
        out.indices[i] = at->second;
    }
    return true;
}

// Median cut over the image's colours into at most `slots` entries.
bool index_by_median_cut(const packed_image& image, int slots, indexed_image& out) {
    const std::size_t count = std::size_t{image.width} * image.height;
    std::vector<GifByteType> red(count), green(count), blue(count);
    for (std::size_t i = 0; i < count; ++i) {
        red[i] = image.bytes[i * 4];
        green[i] = image.bytes[i * 4 + 1];
        blue[i] = image.bytes[i * 4 + 2];
    }
    std::vector<GifColorType> palette(max_colours);
    out.indices.assign(count, 0);
    int size = slots;
    if (GifQuantizeBuffer(image.width, image.height, &size, red.data(), green.data(), blue.data(), out.indices.data(),
                          palette.data()) != GIF_OK ||
        size < 1 || size > slots)
        return false;
    palette.resize(static_cast<std::size_t>(size));
    out.palette = std::move(palette);
    return true;
}

bool index_image(const packed_image& image, indexed_image& out) {
    const std::size_t count = std::size_t{image.width} * image.height;
    bool any_transparent = false;
    for (std::size_t i = 0; i < count && !any_transparent; ++i) any_transparent = image.bytes[i * 4 + 3] < opaque_threshold;
    const int slots = any_transparent ? max_colours - 1 : max_colours;
    if (!index_exactly(image, slots, out)) {
        out = indexed_image{};
        if (!index_by_median_cut(image, slots, out)) return false;
    }
    if (any_transparent) {
        out.transparent = static_cast<int>(out.palette.size());
        out.palette.push_back({0, 0, 0});
        for (std::size_t i = 0; i < count; ++i)
            if (image.bytes[i * 4 + 3] < opaque_threshold) out.indices[i] = static_cast<GifPixelType>(out.transparent);
    }
    // A colour table holds a power of two entries, at least two.
    std::size_t table = 2;
    while (table < out.palette.size()) table *= 2;
    out.palette.resize(table, GifColorType{0, 0, 0});
    return true;
}

struct map_deleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

HRESULT encode_gif(const packed_image& image, std::vector<BYTE>& file) {
    if (image.channels != 4) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    indexed_image indexed;
    if (!index_image(image, indexed)) return E_FAIL;
    const std::unique_ptr<ColorMapObject, map_deleter> map(
        GifMakeMapObject(static_cast<int>(indexed.palette.size()), indexed.palette.data()));
    if (!map) return E_OUTOFMEMORY;

    int error = 0;
    GifFileType* gif = EGifOpen(&file, append_output, &error);
    if (!gif) return E_OUTOFMEMORY;
    EGifSetGifVersion(gif, true);
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map.get()) == GIF_OK;
    if (ok && indexed.transparent != NO_TRANSPARENT_COLOR) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = indexed.transparent;
        GifByteType extension[4];
        const auto size = EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, indexed.indices.data() + std::size_t(y) * image.width, width) == GIF_OK;
    // Closing writes the trailer and frees the encoder on every path.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok ? S_OK : E_FAIL;
}

}  // namespace platform::wic
