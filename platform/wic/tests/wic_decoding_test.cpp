#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/machine/faults.hpp"
#include "platform/wic/decoded_image.hpp"
#include "platform/wic/tests/wic_test_support.hpp"

namespace {

using namespace platform::wic::testing;

struct frame_reading {
    HRESULT result = E_FAIL;
    GUID container{};
    UINT width = 0;
    UINT height = 0;
    GUID format{};
    std::vector<BYTE> pixels;
};

frame_reading read_frame(IWICImagingFactory* factory, std::vector<BYTE> file, UINT bytes_per_pixel) {
    frame_reading out;
    IWICBitmapDecoder* decoder = nullptr;
    out.result = decode(factory, file, &decoder);
    if (out.result != S_OK) return out;
    decoder->GetContainerFormat(&out.container);
    IWICBitmapFrameDecode* frame = nullptr;
    out.result = decoder->GetFrame(0, &frame);
    decoder->Release();
    if (out.result != S_OK) return out;
    frame->GetSize(&out.width, &out.height);
    frame->GetPixelFormat(&out.format);
    out.pixels.resize(std::size_t{out.width} * out.height * bytes_per_pixel);
    out.result = frame->CopyPixels(nullptr, out.width * bytes_per_pixel, static_cast<UINT>(out.pixels.size()),
                                   out.pixels.data());
    frame->Release();
    return out;
}

class WicDecoding : public ::testing::Test {
protected:
    void SetUp() override { factory = make_factory(); ASSERT_NE(factory, nullptr); }
    void TearDown() override { factory->Release(); }
    IWICImagingFactory* factory = nullptr;
    platform::scoped_faults faults;
};

TEST_F(WicDecoding, FilesDecodeToTheirContainerFormatAndPixels) {
    struct decode_case {
        const char* name;
        file_kind kind;
        int channels;
        GUID container;
        GUID format;
        UINT bytes_per_pixel;
        bool swap_red_blue;  // bitmap files hand out blue first
        bool lossy;
    };
    const decode_case cases[] = {
        {"gray png", file_kind::png, 1, GUID_ContainerFormatPng, GUID_WICPixelFormat8bppGray, 1, false, false},
        {"rgb png", file_kind::png, 3, GUID_ContainerFormatPng, GUID_WICPixelFormat24bppRGB, 3, false, false},
        {"rgba png", file_kind::png, 4, GUID_ContainerFormatPng, GUID_WICPixelFormat32bppRGBA, 4, false, false},
        {"rgb bmp", file_kind::bmp, 3, GUID_ContainerFormatBmp, GUID_WICPixelFormat24bppBGR, 3, true, false},
        {"rgba bmp", file_kind::bmp, 4, GUID_ContainerFormatBmp, GUID_WICPixelFormat32bppBGRA, 4, true, false},
        {"rgb jpeg", file_kind::jpeg, 3, GUID_ContainerFormatJpeg, GUID_WICPixelFormat24bppRGB, 3, false, true},
    };
    for (const decode_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A smooth image, so that even the lossy files come back close.
        std::vector<BYTE> source(std::size_t{13} * 7 * c.channels);
        for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<BYTE>(40 + (i / c.channels) % 13 * 10);
        const frame_reading r = read_frame(factory, write_image(c.kind, 13, 7, c.channels, source), c.bytes_per_pixel);
        ASSERT_EQ(r.result, S_OK);
        EXPECT_EQ(r.container, c.container);
        EXPECT_EQ(r.format, c.format);
        EXPECT_EQ(r.width, 13u);
        EXPECT_EQ(r.height, 7u);
        std::vector<BYTE> expected = source;
        if (c.swap_red_blue)
            for (std::size_t i = 0; i < expected.size(); i += c.channels) std::swap(expected[i], expected[i + 2]);
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR(r.pixels[i], expected[i], c.lossy ? 3 : 0) << "byte " << i;
    }
}

TEST_F(WicDecoding, SixteenBitPngKeepsItsDepth) {
    const std::vector<std::uint16_t> gray = {0, 1, 0x1234, 0xFFFF, 0x8000, 0x00FF};
    const frame_reading g = read_frame(factory, write_png16(3, 2, 1, gray), 2);
    ASSERT_EQ(g.result, S_OK);
    EXPECT_EQ(g.format, GUID_WICPixelFormat16bppGray);
    std::vector<std::uint16_t> values(gray.size());
    std::memcpy(values.data(), g.pixels.data(), g.pixels.size());
    EXPECT_EQ(values, gray);

    const std::vector<std::uint16_t> rgb = {1, 2, 3, 0xFFFF, 0x8000, 0x4000};
    const frame_reading c = read_frame(factory, write_png16(2, 1, 3, rgb), 6);
    ASSERT_EQ(c.result, S_OK);
    EXPECT_EQ(c.format, GUID_WICPixelFormat48bppRGB);
    values.resize(rgb.size());
    std::memcpy(values.data(), c.pixels.data(), c.pixels.size());
    EXPECT_EQ(values, rgb);
}

TEST_F(WicDecoding, DamagedAndUnknownFilesAreRefused) {
    std::vector<BYTE> png = write_image(file_kind::png, 32, 32, 3, pattern(32, 32, 3));
    std::vector<BYTE> truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    std::vector<BYTE> header_only(png.begin(), png.begin() + 20);
    std::vector<BYTE> unknown = {'D', 'D', 'S', ' ', 0, 0, 0, 0};
    std::vector<BYTE> empty_file;
    IWICBitmapDecoder* decoder = nullptr;
    EXPECT_EQ(decode(factory, truncated, &decoder), WINCODEC_ERR_BADIMAGE);
    EXPECT_EQ(decode(factory, header_only, &decoder), WINCODEC_ERR_BADIMAGE);
    EXPECT_EQ(decode(factory, unknown, &decoder), WINCODEC_ERR_COMPONENTNOTFOUND);
    EXPECT_EQ(decoder, nullptr);
    IWICStream* stream = nullptr;
    ASSERT_EQ(factory->CreateStream(&stream), S_OK);
    EXPECT_EQ(stream->InitializeFromMemory(nullptr, 0), E_INVALIDARG);
    stream->Release();
    EXPECT_NE(decode(factory, empty_file, &decoder), S_OK);
}

// A bitmap header is only a promise: one of 8192 x 8192 pixels in a file of
// a few hundred bytes would be decoded into 192 MiB of made-up pixels. Such
// files are refused from the header; an image that compresses very well
// still decodes.
TEST_F(WicDecoding, HeadersPromisingMorePixelsThanTheFileHoldsAreRefused) {
    std::vector<BYTE> bmp = write_image(file_kind::bmp, 4, 4, 3, pattern(4, 4, 3));
    auto put32 = [&bmp](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    put32(18, 8192);  // width
    put32(22, 8192);  // height
    IWICBitmapDecoder* decoder = nullptr;
    EXPECT_EQ(decode(factory, bmp, &decoder), WINCODEC_ERR_BADIMAGE);
    EXPECT_EQ(decoder, nullptr);

    // 1024 x 1024 of one colour: 3 MiB of pixels from a few KiB of PNG.
    const frame_reading flat = read_frame(factory, write_image(file_kind::png, 1024, 1024, 3,
                                                               std::vector<BYTE>(1024 * 1024 * 3, 0x5A)),
                                          3);
    ASSERT_EQ(flat.result, S_OK);
    EXPECT_EQ(flat.width, 1024u);
    EXPECT_EQ(flat.pixels[1024 * 1024 * 3 - 1], 0x5A);
}

TEST_F(WicDecoding, PngSrgbChunkIsReadByHand) {
    // The stand-in's encoder puts the chunk after the header.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "wic_srgb_test.png";
    const std::vector<BYTE> pixels = pattern(4, 4, 4);
    ASSERT_EQ(platform::wic::encode_image_file(GUID_ContainerFormatPng, path.wstring(), 4, 4, GUID_WICPixelFormat32bppRGBA,
                                               16, pixels.data(), true),
              S_OK);
    IWICBitmapDecoder* decoder = nullptr;
    ASSERT_EQ(factory->CreateDecoderFromFilename(path.wstring().c_str(), nullptr, GENERIC_READ,
                                                 WICDecodeMetadataCacheOnDemand, &decoder),
              S_OK);
    std::filesystem::remove(path);
    IWICBitmapFrameDecode* frame = nullptr;
    ASSERT_EQ(decoder->GetFrame(0, &frame), S_OK);
    IWICBitmapFrameDecode* second = nullptr;
    EXPECT_EQ(decoder->GetFrame(1, &second), WINCODEC_ERR_FRAMEMISSING);
    EXPECT_EQ(second, nullptr);
    decoder->Release();
    IWICMetadataQueryReader* reader = nullptr;
    ASSERT_EQ(frame->GetMetadataQueryReader(&reader), S_OK);
    PROPVARIANT value;
    ASSERT_EQ(reader->GetMetadataByName(L"/sRGB/RenderingIntent", &value), S_OK);
    EXPECT_EQ(value.vt, VT_UI1);
    EXPECT_EQ(value.bVal, 0);
    EXPECT_EQ(reader->GetMetadataByName(L"System.Image.ColorSpace", &value), WINCODEC_ERR_PROPERTYNOTFOUND);
    reader->Release();
    std::vector<BYTE> copy(64);
    ASSERT_EQ(frame->CopyPixels(nullptr, 16, 64, copy.data()), S_OK);
    EXPECT_EQ(copy, pixels);
    frame->Release();

    // Without the chunk, and with chunk lengths that run past the file.
    std::vector<BYTE> plain = write_image(file_kind::png, 4, 4, 4, pixels);
    EXPECT_FALSE(platform::wic::png_srgb_intent(plain.data(), plain.size()));
    std::vector<BYTE> broken = plain;
    broken[8] = 0xFF;  // header chunk length beyond the file
    EXPECT_FALSE(platform::wic::png_srgb_intent(broken.data(), broken.size()));
    EXPECT_FALSE(platform::wic::png_srgb_intent(broken.data(), 10));
}

TEST_F(WicDecoding, CopyPixelsChecksRectangleStrideAndBuffer) {
    const frame_reading whole = read_frame(factory, write_image(file_kind::png, 8, 4, 4, pattern(8, 4, 4)), 4);
    ASSERT_EQ(whole.result, S_OK);
    std::vector<BYTE> file = write_image(file_kind::png, 8, 4, 4, pattern(8, 4, 4));
    IWICBitmapDecoder* decoder = nullptr;
    ASSERT_EQ(decode(factory, file, &decoder), S_OK);
    IWICBitmapFrameDecode* frame = nullptr;
    ASSERT_EQ(decoder->GetFrame(0, &frame), S_OK);
    decoder->Release();
    std::vector<BYTE> out(256);
    const WICRect inside{2, 1, 3, 2};
    ASSERT_EQ(frame->CopyPixels(&inside, 20, 32, out.data()), S_OK);
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(out.data() + y * 20, whole.pixels.data() + (1 + y) * 32 + 2 * 4, 12), 0);
    const WICRect outside{6, 0, 3, 1};
    const WICRect negative{-1, 0, 1, 1};
    EXPECT_EQ(frame->CopyPixels(&outside, 32, 256, out.data()), E_INVALIDARG);
    EXPECT_EQ(frame->CopyPixels(&negative, 32, 256, out.data()), E_INVALIDARG);
    EXPECT_EQ(frame->CopyPixels(nullptr, 31, 256, out.data()), E_INVALIDARG);
    EXPECT_EQ(frame->CopyPixels(nullptr, 32, 127, out.data()), WINCODEC_ERR_INSUFFICIENTBUFFER);
    EXPECT_EQ(frame->CopyPixels(nullptr, 32, 256, nullptr), E_INVALIDARG);
    platform::inject_fault("IWICBitmapFrameDecode::CopyPixels", E_OUTOFMEMORY);
    EXPECT_EQ(frame->CopyPixels(nullptr, 32, 256, out.data()), E_OUTOFMEMORY);
    frame->Release();
}

TEST_F(WicDecoding, MemoryStreamReadsStopAtItsEnd) {
    std::vector<BYTE> bytes = {1, 2, 3, 4, 5};
    IWICStream* stream = nullptr;
    ASSERT_EQ(factory->CreateStream(&stream), S_OK);
    ASSERT_EQ(stream->InitializeFromMemory(bytes.data(), static_cast<DWORD>(bytes.size())), S_OK);
    struct step {
        DWORD origin;
        std::int64_t move;
        std::vector<BYTE> expected;  // what a read of four bytes gives from there
    };
    const step steps[] = {
        {STREAM_SEEK_SET, 0, {1, 2, 3, 4}},
        {STREAM_SEEK_END, -2, {4, 5}},
        {STREAM_SEEK_END, 0, {}},
        // A seek may go past the end; reading there gives nothing.
        {STREAM_SEEK_END, 1000, {}},
        {STREAM_SEEK_CUR, 7, {}},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.move);
        LARGE_INTEGER move{};
        move.QuadPart = s.move;
        ASSERT_EQ(stream->Seek(move, s.origin, nullptr), S_OK);
        std::vector<BYTE> out(4, 0xEE);
        ULONG read = 99;
        EXPECT_EQ(stream->Read(out.data(), 4, &read), s.expected.size() == 4 ? S_OK : S_FALSE);
        ASSERT_EQ(read, s.expected.size());
        EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + read), s.expected);
    }
    stream->Release();
}

TEST(WicRuntime, FactoryNeedsComOnTheThread) {
    std::thread([] {
        IWICImagingFactory* factory = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<LPVOID*>(&factory)),
                  CO_E_NOTINITIALIZED);
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        const GUID other = platform::wic::make_wic_id(platform::wic::class_kind, 99);
        EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<LPVOID*>(&factory)),
                  REGDB_E_CLASSNOTREG);
        ASSERT_EQ(CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<LPVOID*>(&factory)),
                  S_OK);
        factory->Release();
        CoUninitialize();
        CoUninitialize();
    }).join();
}

TEST(WicRuntime, PixelFormatInfoGivesBitsPerPixel) {
    IWICImagingFactory* factory = make_factory();
    ASSERT_NE(factory, nullptr);
    const std::pair<GUID, UINT> cases[] = {
        {GUID_WICPixelFormat128bppRGBAFloat, 128}, {GUID_WICPixelFormat64bppRGBAHalf, 64},
        {GUID_WICPixelFormat32bppRGBA, 32},        {GUID_WICPixelFormat24bppBGR, 24},
        {GUID_WICPixelFormat16bppBGR565, 16},      {GUID_WICPixelFormat8bppGray, 8},
        {GUID_WICPixelFormat96bppRGBFixedPoint, 96}, {GUID_WICPixelFormatBlackWhite, 1},
        {GUID_WICPixelFormat40bppCMYKAlpha, 40},
    };
    for (const auto& [format, bits] : cases) {
        IWICComponentInfo* info = nullptr;
        ASSERT_EQ(factory->CreateComponentInfo(format, &info), S_OK);
        WICComponentType type{};
        EXPECT_EQ(info->GetComponentType(&type), S_OK);
        EXPECT_EQ(type, WICPixelFormat);
        IWICPixelFormatInfo* pixel = nullptr;
        ASSERT_EQ(info->QueryInterface(IID_PPV_ARGS(&pixel)), S_OK);
        UINT found = 0;
        EXPECT_EQ(pixel->GetBitsPerPixel(&found), S_OK);
        EXPECT_EQ(found, bits);
        pixel->Release();
        info->Release();
    }
    IWICComponentInfo* info = nullptr;
    EXPECT_EQ(factory->CreateComponentInfo(GUID_ContainerFormatPng, &info), WINCODEC_ERR_COMPONENTNOTFOUND);
    factory->Release();
}

}  // namespace
