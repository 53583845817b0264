// JPEG XR files through jxrlib (Debian libjxr-dev), lossless, written into
// memory through a stream of our own. jxrlib declares its own Windows-like
// types, so this file sees none of the stand-in's headers: it takes and
// answers plain values (jpeg_xr_encoder.hpp), and encode_image_file turns
// its answer into a result.
#include <cstdint>
#include <cstring>
#include <vector>

#include <JXRGlue.h>

#include "platform/wic/jpeg_xr_encoder.hpp"

namespace platform::wic {
namespace {

// The stream state lives in the union's object pointer: the growing file.
struct memory_stream {
    WMPStream stream{};
    std::vector<std::uint8_t>* bytes = nullptr;
    std::size_t position = 0;
};

memory_stream* self(WMPStream* stream) { return static_cast<memory_stream*>(stream->state.pvObj); }

// The encoder closes its stream when released; the stream belongs to the
// caller, so closing only forgets it.
ERR close_stream(WMPStream** stream) {
    *stream = nullptr;
    return WMP_errSuccess;
}

Bool end_of_stream(WMPStream* stream) { return self(stream)->position >= self(stream)->bytes->size(); }

ERR read_stream(WMPStream* stream, void* buffer, size_t size) {
    memory_stream* s = self(stream);
    if (s->position + size > s->bytes->size()) return WMP_errFileIO;
    std::memcpy(buffer, s->bytes->data() + s->position, size);
    s->position += size;
    return WMP_errSuccess;
}

ERR write_stream(WMPStream* stream, const void* buffer, size_t size) {
    memory_stream* s = self(stream);
    if (s->position + size > s->bytes->size()) s->bytes->resize(s->position + size);
    if (size) std::memcpy(s->bytes->data() + s->position, buffer, size);
    s->position += size;
    return WMP_errSuccess;
}

ERR set_position(WMPStream* stream, size_t position) {
    self(stream)->position = position;
    return WMP_errSuccess;
}

ERR get_position(WMPStream* stream, size_t* position) {
    *position = self(stream)->position;
    return WMP_errSuccess;
}

}  // namespace

bool encode_jpeg_xr_lossless(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, int channels,
                             std::vector<std::uint8_t>& file) {
    memory_stream output;
    output.bytes = &file;
    output.stream.state.pvObj = &output;
    output.stream.fMem = 1;
    output.stream.Close = close_stream;
    output.stream.EOS = end_of_stream;
    output.stream.Read = read_stream;
    output.stream.Write = write_stream;
    output.stream.SetPos = set_position;
    output.stream.GetPos = get_position;

    CWMIStrCodecParam parameters{};
    // Quantiser index 1 keeps every sample; one overlap pass, spatial order,
    // one tile, as the format's defaults.
    parameters.uiDefaultQPIndex = 1;
    parameters.uiDefaultQPIndexAlpha = 1;
    parameters.bdBitDepth = BD_LONG;
    parameters.olOverlap = OL_ONE;
    parameters.bfBitstreamFormat = SPATIAL;
    parameters.sbSubband = SB_ALL;
    parameters.cfColorFormat = channels == 1 ? Y_ONLY : YUV_444;
    parameters.uAlphaMode = channels == 4 ? 2 : 0;
    const PKPixelFormatGUID format = channels == 1   ? GUID_PKPixelFormat8bppGray
                                     : channels == 3 ? GUID_PKPixelFormat24bppRGB
                                                     : GUID_PKPixelFormat32bppRGBA;

    PKImageEncode* encoder = nullptr;
    if (PKImageEncode_Create_WMP(&encoder) != WMP_errSuccess || !encoder) return false;
    bool ok = encoder->Initialize(encoder, &output.stream, &parameters, sizeof(parameters)) == WMP_errSuccess;
    if (ok && channels == 4) {
        encoder->WMP.wmiSCP_Alpha.uiDefaultQPIndex = 1;
    }
    ok = ok && encoder->SetPixelFormat(encoder, format) == WMP_errSuccess;
    ok = ok && encoder->SetSize(encoder, static_cast<I32>(width), static_cast<I32>(height)) == WMP_errSuccess;
    ok = ok && encoder->SetResolution(encoder, 96.0f, 96.0f) == WMP_errSuccess;
    // jxrlib takes the pixels as writable though it only reads them.
    std::vector<std::uint8_t> copy(pixels, pixels + std::size_t{width} * height * static_cast<std::size_t>(channels));
    ok = ok && encoder->WritePixels(encoder, height, copy.data(), width * static_cast<std::uint32_t>(channels)) ==
                   WMP_errSuccess;
    encoder->Release(&encoder);
    return ok;
}

}  // namespace platform::wic
