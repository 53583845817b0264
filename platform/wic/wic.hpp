#pragma once
// Windows Imaging Component stand-in: the imaging factory, decoders of PNG,
// JPEG, BMP and GIF images held in memory or in a file (over stb_image),
// their frames with size, pixel format, pixels and the metadata the texture
// loader asks for, format converters, bitmap scalers and pixel-format
// information. Also the few COM runtime calls that create the factory.
//
// Pixel-format, container and class identifiers are this stand-in's own
// values: nothing outside the process compares them.
#include <cstdint>
#include <string>

#include "platform/dxgi/com.hpp"
#include "platform/win32/win32.hpp"

using CLSID = GUID;
using REFCLSID = const GUID&;
using WICPixelFormatGUID = GUID;
using REFWICPixelFormatGUID = const GUID&;
using INT = std::int32_t;
using UCHAR = std::uint8_t;
using USHORT = std::uint16_t;
using VARTYPE = std::uint16_t;
using ULARGE_INTEGER = std::uint64_t;

// ---- COM runtime -------------------------------------------------------------
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

// The calling thread joins the COM runtime; S_FALSE when it already had.
// Fault name "CoInitialize".
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
// Creates an object of a registered class; CO_E_NOTINITIALIZED on a thread
// that has not called CoInitialize. Fault name "CoCreateInstance".
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object);

// ---- WIC error values ----------------------------------------------------------
constexpr HRESULT WINCODEC_ERR_VALUEOVERFLOW = static_cast<HRESULT>(0x80070216);
constexpr HRESULT WINCODEC_ERR_WRONGSTATE = static_cast<HRESULT>(0x88982F04);
constexpr HRESULT WINCODEC_ERR_VALUEOUTOFRANGE = static_cast<HRESULT>(0x88982F05);
constexpr HRESULT WINCODEC_ERR_UNKNOWNIMAGEFORMAT = static_cast<HRESULT>(0x88982F07);
constexpr HRESULT WINCODEC_ERR_NOTINITIALIZED = static_cast<HRESULT>(0x88982F0C);
constexpr HRESULT WINCODEC_ERR_PROPERTYNOTFOUND = static_cast<HRESULT>(0x88982F40);
constexpr HRESULT WINCODEC_ERR_COMPONENTNOTFOUND = static_cast<HRESULT>(0x88982F50);
constexpr HRESULT WINCODEC_ERR_IMAGESIZEOUTOFRANGE = static_cast<HRESULT>(0x88982F51);
constexpr HRESULT WINCODEC_ERR_BADIMAGE = static_cast<HRESULT>(0x88982F60);
constexpr HRESULT WINCODEC_ERR_FRAMEMISSING = static_cast<HRESULT>(0x88982F62);
constexpr HRESULT WINCODEC_ERR_STREAMWRITE = static_cast<HRESULT>(0x88982F71);
constexpr HRESULT WINCODEC_ERR_STREAMREAD = static_cast<HRESULT>(0x88982F72);
constexpr HRESULT WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT = static_cast<HRESULT>(0x88982F80);
constexpr HRESULT WINCODEC_ERR_UNSUPPORTEDOPERATION = static_cast<HRESULT>(0x88982F81);
constexpr HRESULT WINCODEC_ERR_INSUFFICIENTBUFFER = static_cast<HRESULT>(0x88982F8C);

// ---- Identifiers -------------------------------------------------------------------
namespace platform::wic {
// Pixel formats are ("WICP" + serial, "px", "fm", ...), containers
// ("WICC" + serial, ...), classes ("WICK" + serial, ...).
constexpr GUID make_wic_id(std::uint32_t kind, std::uint32_t serial) {
    return GUID{kind + serial, 0x7778, 0x6963, {0x73, 0x74, 0x61, 0x6e, 0x64, 0x69, 0x6e, 0x00}};
}
constexpr std::uint32_t pixel_format_kind = 0x57494300u;
constexpr std::uint32_t container_kind = 0x57494400u;
constexpr std::uint32_t class_kind = 0x57494500u;
}  // namespace platform::wic

#define PLATFORM_WIC_PIXEL_FORMAT(name, serial) \
    inline constexpr GUID GUID_WICPixelFormat##name = platform::wic::make_wic_id(platform::wic::pixel_format_kind, serial)

inline constexpr GUID GUID_WICPixelFormatDontCare = GUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
PLATFORM_WIC_PIXEL_FORMAT(128bppRGBAFloat, 1);
PLATFORM_WIC_PIXEL_FORMAT(64bppRGBAHalf, 2);
PLATFORM_WIC_PIXEL_FORMAT(64bppRGBA, 3);
PLATFORM_WIC_PIXEL_FORMAT(32bppRGBA, 4);
PLATFORM_WIC_PIXEL_FORMAT(32bppBGRA, 5);
PLATFORM_WIC_PIXEL_FORMAT(32bppBGR, 6);
PLATFORM_WIC_PIXEL_FORMAT(32bppRGBA1010102XR, 7);
PLATFORM_WIC_PIXEL_FORMAT(32bppRGBA1010102, 8);
PLATFORM_WIC_PIXEL_FORMAT(32bppRGBE, 9);
PLATFORM_WIC_PIXEL_FORMAT(16bppBGRA5551, 10);
PLATFORM_WIC_PIXEL_FORMAT(16bppBGR565, 11);
PLATFORM_WIC_PIXEL_FORMAT(32bppGrayFloat, 12);
PLATFORM_WIC_PIXEL_FORMAT(16bppGrayHalf, 13);
PLATFORM_WIC_PIXEL_FORMAT(16bppGray, 14);
PLATFORM_WIC_PIXEL_FORMAT(8bppGray, 15);
PLATFORM_WIC_PIXEL_FORMAT(8bppAlpha, 16);
PLATFORM_WIC_PIXEL_FORMAT(BlackWhite, 17);
PLATFORM_WIC_PIXEL_FORMAT(1bppIndexed, 18);
PLATFORM_WIC_PIXEL_FORMAT(2bppIndexed, 19);
PLATFORM_WIC_PIXEL_FORMAT(4bppIndexed, 20);
PLATFORM_WIC_PIXEL_FORMAT(8bppIndexed, 21);
PLATFORM_WIC_PIXEL_FORMAT(2bppGray, 22);
PLATFORM_WIC_PIXEL_FORMAT(4bppGray, 23);
PLATFORM_WIC_PIXEL_FORMAT(16bppGrayFixedPoint, 24);
PLATFORM_WIC_PIXEL_FORMAT(32bppGrayFixedPoint, 25);
PLATFORM_WIC_PIXEL_FORMAT(16bppBGR555, 26);
PLATFORM_WIC_PIXEL_FORMAT(32bppBGR101010, 27);
PLATFORM_WIC_PIXEL_FORMAT(24bppBGR, 28);
PLATFORM_WIC_PIXEL_FORMAT(24bppRGB, 29);
PLATFORM_WIC_PIXEL_FORMAT(32bppPBGRA, 30);
PLATFORM_WIC_PIXEL_FORMAT(32bppPRGBA, 31);
PLATFORM_WIC_PIXEL_FORMAT(48bppRGB, 32);
PLATFORM_WIC_PIXEL_FORMAT(48bppBGR, 33);
PLATFORM_WIC_PIXEL_FORMAT(64bppBGRA, 34);
PLATFORM_WIC_PIXEL_FORMAT(64bppPRGBA, 35);
PLATFORM_WIC_PIXEL_FORMAT(64bppPBGRA, 36);
PLATFORM_WIC_PIXEL_FORMAT(48bppRGBFixedPoint, 37);
PLATFORM_WIC_PIXEL_FORMAT(48bppBGRFixedPoint, 38);
PLATFORM_WIC_PIXEL_FORMAT(64bppRGBAFixedPoint, 39);
PLATFORM_WIC_PIXEL_FORMAT(64bppBGRAFixedPoint, 40);
PLATFORM_WIC_PIXEL_FORMAT(64bppRGBFixedPoint, 41);
PLATFORM_WIC_PIXEL_FORMAT(64bppRGBHalf, 42);
PLATFORM_WIC_PIXEL_FORMAT(48bppRGBHalf, 43);
PLATFORM_WIC_PIXEL_FORMAT(128bppPRGBAFloat, 44);
PLATFORM_WIC_PIXEL_FORMAT(128bppRGBFloat, 45);
PLATFORM_WIC_PIXEL_FORMAT(128bppRGBAFixedPoint, 46);
PLATFORM_WIC_PIXEL_FORMAT(128bppRGBFixedPoint, 47);
PLATFORM_WIC_PIXEL_FORMAT(32bppCMYK, 48);
PLATFORM_WIC_PIXEL_FORMAT(64bppCMYK, 49);
PLATFORM_WIC_PIXEL_FORMAT(40bppCMYKAlpha, 50);
PLATFORM_WIC_PIXEL_FORMAT(80bppCMYKAlpha, 51);
PLATFORM_WIC_PIXEL_FORMAT(96bppRGBFixedPoint, 52);

#undef PLATFORM_WIC_PIXEL_FORMAT

inline constexpr GUID GUID_ContainerFormatBmp = platform::wic::make_wic_id(platform::wic::container_kind, 1);
inline constexpr GUID GUID_ContainerFormatPng = platform::wic::make_wic_id(platform::wic::container_kind, 2);
inline constexpr GUID GUID_ContainerFormatIco = platform::wic::make_wic_id(platform::wic::container_kind, 3);
inline constexpr GUID GUID_ContainerFormatJpeg = platform::wic::make_wic_id(platform::wic::container_kind, 4);
inline constexpr GUID GUID_ContainerFormatTiff = platform::wic::make_wic_id(platform::wic::container_kind, 5);
inline constexpr GUID GUID_ContainerFormatGif = platform::wic::make_wic_id(platform::wic::container_kind, 6);
inline constexpr GUID GUID_ContainerFormatWmp = platform::wic::make_wic_id(platform::wic::container_kind, 7);

inline constexpr CLSID CLSID_WICImagingFactory = platform::wic::make_wic_id(platform::wic::class_kind, 1);
inline constexpr CLSID CLSID_WICImagingFactory2 = platform::wic::make_wic_id(platform::wic::class_kind, 2);

// ---- Enumerations and records -------------------------------------------------
enum WICDecodeOptions : std::uint32_t {
    WICDecodeMetadataCacheOnDemand = 0,
    WICDecodeMetadataCacheOnLoad = 1,
};
enum WICBitmapDitherType : std::uint32_t {
    WICBitmapDitherTypeNone = 0,
    WICBitmapDitherTypeOrdered4x4 = 0x1,
    WICBitmapDitherTypeErrorDiffusion = 0x8,
};
enum WICBitmapPaletteType : std::uint32_t {
    WICBitmapPaletteTypeCustom = 0,
};
enum WICBitmapInterpolationMode : std::uint32_t {
    WICBitmapInterpolationModeNearestNeighbor = 0,
    WICBitmapInterpolationModeLinear = 1,
    WICBitmapInterpolationModeCubic = 2,
    WICBitmapInterpolationModeFant = 3,
    WICBitmapInterpolationModeHighQualityCubic = 4,
};
enum WICComponentType : std::uint32_t {
    WICDecoder = 0x1,
    WICEncoder = 0x2,
    WICPixelFormatConverter = 0x4,
    WICMetadataReader = 0x8,
    WICMetadataWriter = 0x10,
    WICPixelFormat = 0x20,
};

struct WICRect {
    INT X;
    INT Y;
    INT Width;
    INT Height;
};

// Variant types the metadata readers answer with.
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_UI1 = 17;
constexpr VARTYPE VT_UI2 = 18;
constexpr VARTYPE VT_UI4 = 19;

struct PROPVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        UCHAR bVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG uhVal;
    };
};
void PropVariantInit(PROPVARIANT* value);
HRESULT PropVariantClear(PROPVARIANT* value);

// ---- Interfaces -----------------------------------------------------------------------
class IWICPalette : public IUnknown {};

// Positions for IStream::Seek.
constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

class IStream : public IUnknown {
public:
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
};

class IWICStream : public IStream {
public:
    // The stream reads the caller's memory, which must outlive it.
    virtual HRESULT InitializeFromMemory(BYTE* buffer, DWORD size) = 0;
};

class IWICBitmapSource : public IUnknown {
public:
    virtual HRESULT GetSize(UINT* width, UINT* height) = 0;
    virtual HRESULT GetPixelFormat(WICPixelFormatGUID* format) = 0;
    // A null rectangle copies the whole image. The stride must hold one row
    // of the rectangle and the buffer every row.
    virtual HRESULT CopyPixels(const WICRect* rect, UINT stride, UINT buffer_size, BYTE* buffer) = 0;
};

class IWICMetadataQueryReader : public IUnknown {
public:
    virtual HRESULT GetContainerFormat(GUID* format) = 0;
    // WINCODEC_ERR_PROPERTYNOTFOUND for a name the image does not carry.
    virtual HRESULT GetMetadataByName(LPCWSTR name, PROPVARIANT* value) = 0;
};

class IWICBitmapFrameDecode : public IWICBitmapSource {
public:
    virtual HRESULT GetMetadataQueryReader(IWICMetadataQueryReader** reader) = 0;
};

class IWICBitmapDecoder : public IUnknown {
public:
    virtual HRESULT GetContainerFormat(GUID* format) = 0;
    virtual HRESULT GetFrameCount(UINT* count) = 0;
    virtual HRESULT GetFrame(UINT index, IWICBitmapFrameDecode** frame) = 0;
};

class IWICFormatConverter : public IWICBitmapSource {
public:
    virtual HRESULT Initialize(IWICBitmapSource* source, REFWICPixelFormatGUID format, WICBitmapDitherType dither,
                               IWICPalette* palette, double alpha_threshold_percent,
                               WICBitmapPaletteType palette_type) = 0;
    virtual HRESULT CanConvert(REFWICPixelFormatGUID from, REFWICPixelFormatGUID to, BOOL* can_convert) = 0;
};

class IWICBitmapScaler : public IWICBitmapSource {
public:
    virtual HRESULT Initialize(IWICBitmapSource* source, UINT width, UINT height,
                               WICBitmapInterpolationMode mode) = 0;
};

class IWICComponentInfo : public IUnknown {
public:
    virtual HRESULT GetComponentType(WICComponentType* type) = 0;
    virtual HRESULT GetCLSID(CLSID* clsid) = 0;
};

class IWICPixelFormatInfo : public IWICComponentInfo {
public:
    virtual HRESULT GetBitsPerPixel(UINT* bits) = 0;
    virtual HRESULT GetChannelCount(UINT* channels) = 0;
};

class IWICImagingFactory : public IUnknown {
public:
    virtual HRESULT CreateDecoderFromFilename(LPCWSTR path, const GUID* vendor, DWORD access,
                                              WICDecodeOptions options, IWICBitmapDecoder** decoder) = 0;
    virtual HRESULT CreateDecoderFromStream(IStream* stream, const GUID* vendor, WICDecodeOptions options,
                                            IWICBitmapDecoder** decoder) = 0;
    virtual HRESULT CreateStream(IWICStream** stream) = 0;
    virtual HRESULT CreateFormatConverter(IWICFormatConverter** converter) = 0;
    virtual HRESULT CreateBitmapScaler(IWICBitmapScaler** scaler) = 0;
    // Pixel formats answer with an object that is also an
    // IWICPixelFormatInfo; WINCODEC_ERR_COMPONENTNOTFOUND for others.
    virtual HRESULT CreateComponentInfo(REFCLSID component, IWICComponentInfo** info) = 0;
};

PLATFORM_COM_INTERFACE_ID(IWICPalette, 0x0E00);
PLATFORM_COM_INTERFACE_ID(IStream, 0x0E01);
PLATFORM_COM_INTERFACE_ID(IWICStream, 0x0E02);
PLATFORM_COM_INTERFACE_ID(IWICBitmapSource, 0x0E03);
PLATFORM_COM_INTERFACE_ID(IWICMetadataQueryReader, 0x0E04);
PLATFORM_COM_INTERFACE_ID(IWICBitmapFrameDecode, 0x0E05);
PLATFORM_COM_INTERFACE_ID(IWICBitmapDecoder, 0x0E06);
PLATFORM_COM_INTERFACE_ID(IWICFormatConverter, 0x0E07);
PLATFORM_COM_INTERFACE_ID(IWICBitmapScaler, 0x0E08);
PLATFORM_COM_INTERFACE_ID(IWICComponentInfo, 0x0E09);
PLATFORM_COM_INTERFACE_ID(IWICPixelFormatInfo, 0x0E0A);
PLATFORM_COM_INTERFACE_ID(IWICImagingFactory, 0x0E0B);

namespace platform::wic {

// One image handed to encode_image_frames: `height` rows of `stride`
// bytes in the call's pixel format.
struct image_frame {
    UINT width = 0;
    UINT height = 0;
    UINT stride = 0;
    const BYTE* pixels = nullptr;
};

// Writes images to a file of a container format, as the platform's
// encoders would: PNG, BMP, JPEG, TIFF, GIF, JPEG XR (lossless) and icons
// (one PNG entry, at most 256 pixels a side); other containers and larger
// icons answer WINCODEC_ERR_COMPONENTNOTFOUND, indexed or unknown pixel
// formats WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT. TIFF and GIF keep every
// image as a frame, in order (a GIF's screen is as large as its largest
// frame); the other containers hold one image, and more than one answers
// HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED). Every channel is written with
// 8 bits; gray stays gray where the container holds it. `srgb` marks a PNG
// (also inside an icon) as sRGB. The file is written whole or, after a
// failed write, removed (WINCODEC_ERR_STREAMWRITE); a refused call writes
// nothing. Fault name "WICEncode".
HRESULT encode_image_frames(const GUID& container, const std::wstring& path, REFWICPixelFormatGUID format,
                            const image_frame* frames, UINT count, bool srgb);
// One image, as above.
HRESULT encode_image_file(const GUID& container, const std::wstring& path, UINT width, UINT height,
                          REFWICPixelFormatGUID format, UINT stride, const BYTE* pixels, bool srgb);

}  // namespace platform::wic
