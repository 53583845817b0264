// GIF files of one frame or more through giflib, written into memory.
#include <algorithm>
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

HRESULT encode_gif(const std::vector<packed_image>& frames, std::vector<BYTE>& file) {
    if (frames.empty()) return E_INVALIDARG;
    int screen_width = 0;
    int screen_height = 0;
    std::vector<indexed_image> indexed(frames.size());
    std::vector<std::unique_ptr<ColorMapObject, map_deleter>> maps;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].channels != 4) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
        if (!index_image(frames[i], indexed[i])) return E_FAIL;
        maps.emplace_back(GifMakeMapObject(static_cast<int>(indexed[i].palette.size()), indexed[i].palette.data()));
        if (!maps.back()) return E_OUTOFMEMORY;
        screen_width = std::max(screen_width, static_cast<int>(frames[i].width));
        screen_height = std::max(screen_height, static_cast<int>(frames[i].height));
    }

    int error = 0;
    GifFileType* gif = EGifOpen(&file, append_output, &error);
    if (!gif) return E_OUTOFMEMORY;
    EGifSetGifVersion(gif, true);
    // The first frame's colours are the global table; later frames bring
    // their own.
    bool ok = EGifPutScreenDesc(gif, screen_width, screen_height, 8, 0, maps.front().get()) == GIF_OK;
    for (std::size_t i = 0; ok && i < frames.size(); ++i) {
        const int width = static_cast<int>(frames[i].width);
        const int height = static_cast<int>(frames[i].height);
        if (indexed[i].transparent != NO_TRANSPARENT_COLOR) {
            GraphicsControlBlock control{};
            control.DisposalMode = DISPOSAL_UNSPECIFIED;
            control.TransparentColor = indexed[i].transparent;
            GifByteType extension[4];
            const auto size = EGifGCBToExtension(&control, extension);
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), extension) == GIF_OK;
        }
        ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, i == 0 ? nullptr : maps[i].get()) == GIF_OK;
        for (int y = 0; ok && y < height; ++y)
            ok = EGifPutLine(gif, indexed[i].indices.data() + std::size_t(y) * frames[i].width, width) == GIF_OK;
    }
    // Closing writes the trailer and frees the encoder on every path.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok ? S_OK : E_FAIL;
}

}  // namespace platform::wic
