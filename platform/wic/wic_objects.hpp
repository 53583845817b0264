#pragma once
// The stand-in's WIC objects. Every bitmap source copies pixels row by row
// through copy_row, so converters and scalers chain over any source.
#include <memory>
#include <string_view>

#include "platform/wic/decoded_image.hpp"
#include "platform/wic/wic.hpp"

namespace platform::wic {

// The pending fault of a named call, as an HRESULT; S_OK when none.
template <class Interface>
class bitmap_source : public com::ref_counted<Interface> {
public:
    HRESULT GetSize(UINT* width, UINT* height) override;
    HRESULT GetPixelFormat(WICPixelFormatGUID* format) override;
    HRESULT CopyPixels(const WICRect* rect, UINT stride, UINT buffer_size, BYTE* buffer) override;

protected:
    // The name faults of this source's calls are filed under.
    virtual const char* call_prefix() const = 0;
    virtual bool ready() const { return true; }
    // Writes `width` pixels of row `y` from column `x`; the arguments are
    // checked against the size.
    virtual HRESULT copy_row(UINT x, UINT y, UINT width, BYTE* out) = 0;

    UINT width_ = 0;
    UINT height_ = 0;
    WICPixelFormatGUID format_{};
};

class frame_decode final : public bitmap_source<IWICBitmapFrameDecode> {
public:
    explicit frame_decode(std::shared_ptr<const decoded_image> image);
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT GetMetadataQueryReader(IWICMetadataQueryReader** reader) override;

private:
    const char* call_prefix() const override { return "IWICBitmapFrameDecode"; }
    HRESULT copy_row(UINT x, UINT y, UINT width, BYTE* out) override;

    std::shared_ptr<const decoded_image> image_;
};

class format_converter final : public bitmap_source<IWICFormatConverter> {
public:
    ~format_converter() override;
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT Initialize(IWICBitmapSource* source, REFWICPixelFormatGUID format, WICBitmapDitherType dither,
                       IWICPalette* palette, double alpha_threshold_percent,
                       WICBitmapPaletteType palette_type) override;
    HRESULT CanConvert(REFWICPixelFormatGUID from, REFWICPixelFormatGUID to, BOOL* can_convert) override;

private:
    const char* call_prefix() const override { return "IWICFormatConverter"; }
    bool ready() const override { return source_ != nullptr; }
    HRESULT copy_row(UINT x, UINT y, UINT width, BYTE* out) override;

    IWICBitmapSource* source_ = nullptr;
    WICPixelFormatGUID source_format_{};
};

// Fant interpolation: each output pixel is the area-weighted mean of the
// source pixels it covers.
class bitmap_scaler final : public bitmap_source<IWICBitmapScaler> {
public:
    ~bitmap_scaler() override;
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT Initialize(IWICBitmapSource* source, UINT width, UINT height, WICBitmapInterpolationMode mode) override;

private:
    const char* call_prefix() const override { return "IWICBitmapScaler"; }
    bool ready() const override { return source_ != nullptr; }
    HRESULT copy_row(UINT x, UINT y, UINT width, BYTE* out) override;

    IWICBitmapSource* source_ = nullptr;
    WICPixelFormatGUID source_format_{};
    UINT source_width_ = 0;
    UINT source_height_ = 0;
};

class imaging_factory final : public com::ref_counted<IWICImagingFactory> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT CreateDecoderFromFilename(LPCWSTR path, const GUID* vendor, DWORD access, WICDecodeOptions options,
                                      IWICBitmapDecoder** decoder) override;
    HRESULT CreateDecoderFromStream(IStream* stream, const GUID* vendor, WICDecodeOptions options,
                                    IWICBitmapDecoder** decoder) override;
    HRESULT CreateStream(IWICStream** stream) override;
    HRESULT CreateFormatConverter(IWICFormatConverter** converter) override;
    HRESULT CreateBitmapScaler(IWICBitmapScaler** scaler) override;
    HRESULT CreateComponentInfo(REFCLSID component, IWICComponentInfo** info) override;
};

}  // namespace platform::wic
