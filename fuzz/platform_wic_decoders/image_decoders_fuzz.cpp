// Decodes arbitrary bytes as an image file the way the texture loader does:
// through a memory stream and the factory's decoder, then the first frame's
// pixels, once as decoded and once converted to 32-bit RGBA. Every failure
// must be an error result, never a crash or an allocation the file's size
// cannot justify.
#include <cstdint>
#include <vector>

#include "platform/wic/decoded_image.hpp"
#include "platform/wic/pixel_codec.hpp"
#include "platform/wic/wic.hpp"

namespace {

IWICImagingFactory* factory() {
    static IWICImagingFactory* made = [] {
        CoInitialize(nullptr);
        IWICImagingFactory* f = nullptr;
        CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                         reinterpret_cast<LPVOID*>(&f));
        return f;
    }();
    return made;
}

void copy_all(IWICBitmapSource* source) {
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format{};
    if (source->GetSize(&width, &height) != S_OK || source->GetPixelFormat(&format) != S_OK) return;
    const std::uint64_t stride = platform::wic::row_bytes(format, width);
    if (stride > 0xFFFFFFFFu || stride * height > 0xFFFFFFFFu) return;
    std::vector<BYTE> pixels(static_cast<std::size_t>(stride * height));
    source->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(pixels.size()), pixels.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that reading one byte past the file is reported.
    std::vector<BYTE> file(data, data + size);
    (void)platform::wic::png_srgb_intent(file.data(), file.size());

    IWICStream* stream = nullptr;
    if (factory()->CreateStream(&stream) != S_OK) return 0;
    IWICBitmapDecoder* decoder = nullptr;
    if (stream->InitializeFromMemory(file.data(), static_cast<DWORD>(file.size())) == S_OK)
        factory()->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
    stream->Release();
    if (!decoder) return 0;

    IWICBitmapFrameDecode* frame = nullptr;
    if (decoder->GetFrame(0, &frame) == S_OK) {
        copy_all(frame);
        IWICFormatConverter* converter = nullptr;
        if (factory()->CreateFormatConverter(&converter) == S_OK) {
            if (converter->Initialize(frame, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                      WICBitmapPaletteTypeCustom) == S_OK)
                copy_all(converter);
            converter->Release();
        }
        frame->Release();
    }
    decoder->Release();
    return 0;
}
