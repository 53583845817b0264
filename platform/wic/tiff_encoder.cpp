// TIFF files through libtiff, written into memory through client
// procedures so that nothing reaches the disk before the file is whole.
#include <algorithm>
#include <cstring>
#include <memory>

#include <tiffio.h>

#include "platform/wic/container_encoders.hpp"

namespace platform::wic {
namespace {

// A growable file in memory with the seek and size libtiff needs: it
// writes the image first and goes back to patch the header.
struct memory_file {
    std::vector<BYTE>& bytes;
    toff_t position = 0;
};

tmsize_t read_memory(thandle_t handle, void* buffer, tmsize_t size) {
    auto* file = static_cast<memory_file*>(handle);
    if (size < 0 || file->position >= file->bytes.size()) return 0;
    const auto count = std::min<toff_t>(static_cast<toff_t>(size), file->bytes.size() - file->position);
    std::memcpy(buffer, file->bytes.data() + file->position, count);
    file->position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t write_memory(thandle_t handle, void* buffer, tmsize_t size) {
    auto* file = static_cast<memory_file*>(handle);
    if (size < 0) return -1;
    const toff_t end = file->position + static_cast<toff_t>(size);
    if (end > file->bytes.size()) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, buffer, static_cast<std::size_t>(size));
    file->position = end;
    return size;
}

toff_t seek_memory(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<memory_file*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) base = file->position;
    if (whence == SEEK_END) base = file->bytes.size();
    file->position = base + offset;
    return file->position;
}

int close_memory(thandle_t) { return 0; }
toff_t size_of_memory(thandle_t handle) { return static_cast<memory_file*>(handle)->bytes.size(); }
int no_map(thandle_t, void**, toff_t*) { return 0; }
void no_unmap(thandle_t, void*, toff_t) {}

// libtiff's messages would go to the standard error stream; the failure
// is answered with a result instead.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct options_deleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// One image as the current directory, which is then written.
bool write_directory(TIFF* tiff, const packed_image& image) {
    const auto samples = static_cast<std::uint16_t>(image.channels);
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width)) &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height)) &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    if (ok && samples == 4) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        ok = TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // libtiff takes the rows as writable buffers though it does not change
    // them; each goes through a copy.
    std::vector<BYTE> row(image.stride());
    for (UINT y = 0; ok && y < image.height; ++y) {
        std::copy_n(image.row(y), row.size(), row.begin());
        ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    return ok && TIFFWriteDirectory(tiff);
}

}  // namespace

HRESULT encode_tiff(const std::vector<packed_image>& frames, std::vector<BYTE>& file) {
    memory_file memory{file};
    const std::unique_ptr<TIFFOpenOptions, options_deleter> options(TIFFOpenOptionsAlloc());
    if (!options) return E_OUTOFMEMORY;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet, nullptr);
    TIFF* tiff = TIFFClientOpenExt("image.tif", "w", &memory, read_memory, write_memory, seek_memory, close_memory,
                                   size_of_memory, no_map, no_unmap, options.get());
    if (!tiff) return E_FAIL;
    bool ok = !frames.empty();
    for (const packed_image& frame : frames) ok = ok && write_directory(tiff, frame);
    TIFFClose(tiff);
    return ok ? S_OK : E_FAIL;
}

}  // namespace platform::wic
