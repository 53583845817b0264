// Frames, format converters and scalers: the bitmap sources of the
// stand-in.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/machine/faults.hpp"
#include "platform/wic/pixel_codec.hpp"
#include "platform/wic/wic_objects.hpp"

namespace platform::wic {

template <class Interface>
HRESULT bitmap_source<Interface>::GetSize(UINT* width, UINT* height) {
    if (HRESULT hr = com::fault_result(std::string(call_prefix()) + "::GetSize"); hr != S_OK) return hr;
    if (!width || !height) return E_INVALIDARG;
    if (!ready()) return WINCODEC_ERR_NOTINITIALIZED;
    *width = width_;
    *height = height_;
    return S_OK;
}

template <class Interface>
HRESULT bitmap_source<Interface>::GetPixelFormat(WICPixelFormatGUID* format) {
    if (HRESULT hr = com::fault_result(std::string(call_prefix()) + "::GetPixelFormat"); hr != S_OK) return hr;
    if (!format) return E_INVALIDARG;
    if (!ready()) return WINCODEC_ERR_NOTINITIALIZED;
    *format = format_;
    return S_OK;
}

template <class Interface>
HRESULT bitmap_source<Interface>::CopyPixels(const WICRect* rect, UINT stride, UINT buffer_size, BYTE* buffer) {
    if (HRESULT hr = com::fault_result(std::string(call_prefix()) + "::CopyPixels"); hr != S_OK) return hr;
    if (!ready()) return WINCODEC_ERR_NOTINITIALIZED;
    if (!buffer) return E_INVALIDARG;
    const WICRect area = rect ? *rect : WICRect{0, 0, static_cast<INT>(width_), static_cast<INT>(height_)};
    if (area.X < 0 || area.Y < 0 || area.Width < 0 || area.Height < 0 ||
        std::uint64_t(area.X) + std::uint64_t(area.Width) > width_ ||
        std::uint64_t(area.Y) + std::uint64_t(area.Height) > height_)
        return E_INVALIDARG;
    if (area.Width == 0 || area.Height == 0) return S_OK;
    const std::uint64_t row = row_bytes(format_, static_cast<std::uint64_t>(area.Width));
    if (row == 0 || stride < row) return E_INVALIDARG;
    if (std::uint64_t{stride} * static_cast<std::uint64_t>(area.Height - 1) + row > buffer_size)
        return WINCODEC_ERR_INSUFFICIENTBUFFER;
    for (INT y = 0; y < area.Height; ++y)
        if (HRESULT hr = copy_row(static_cast<UINT>(area.X), static_cast<UINT>(area.Y + y), static_cast<UINT>(area.Width),
                                  buffer + std::uint64_t{stride} * static_cast<std::uint64_t>(y));
            hr != S_OK)
            return hr;
    return S_OK;
}

template class bitmap_source<IWICBitmapFrameDecode>;
template class bitmap_source<IWICFormatConverter>;
template class bitmap_source<IWICBitmapScaler>;

namespace {

// Reads `width` pixels of one source row as RGBA floats.
HRESULT read_source_row(IWICBitmapSource* source, const GUID& format, UINT x, UINT y, UINT width,
                        std::vector<BYTE>& scratch, float* rgba) {
    scratch.resize(row_bytes(format, width));
    const WICRect rect{static_cast<INT>(x), static_cast<INT>(y), static_cast<INT>(width), 1};
    if (HRESULT hr = source->CopyPixels(&rect, static_cast<UINT>(scratch.size()), static_cast<UINT>(scratch.size()),
                                        scratch.data());
        hr != S_OK)
        return hr;
    read_pixels(format, scratch.data(), 0, width, rgba);
    return S_OK;
}

// The pixel format of an initialised source, or an error.
HRESULT source_shape(IWICBitmapSource* source, UINT* width, UINT* height, GUID* format) {
    if (!source) return E_INVALIDARG;
    if (HRESULT hr = source->GetSize(width, height); hr != S_OK) return hr;
    return source->GetPixelFormat(format);
}

// Reads the metadata the stand-in's frames carry.
class metadata_reader final : public com::ref_counted<IWICMetadataQueryReader> {
public:
    explicit metadata_reader(std::shared_ptr<const decoded_image> image) : image_(std::move(image)) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return com::query<IWICMetadataQueryReader>(this, riid, object);
    }
    HRESULT GetContainerFormat(GUID* format) override {
        if (!format) return E_INVALIDARG;
        *format = image_->container;
        return S_OK;
    }
    HRESULT GetMetadataByName(LPCWSTR name, PROPVARIANT* value) override {
        if (HRESULT hr = com::fault_result("IWICMetadataQueryReader::GetMetadataByName"); hr != S_OK) return hr;
        if (!name) return E_INVALIDARG;
        if (value) PropVariantInit(value);
        if (image_->container == GUID_ContainerFormatPng && std::wstring_view(name) == L"/sRGB/RenderingIntent" &&
            image_->srgb_intent) {
            if (value) {
                value->vt = VT_UI1;
                value->bVal = *image_->srgb_intent;
            }
            return S_OK;
        }
        // The stand-in reads no EXIF or other colour-space records.
        return WINCODEC_ERR_PROPERTYNOTFOUND;
    }

private:
    std::shared_ptr<const decoded_image> image_;
};

}  // namespace

// ---- frame -----------------------------------------------------------------------
frame_decode::frame_decode(std::shared_ptr<const decoded_image> image) : image_(std::move(image)) {
    width_ = image_->width;
    height_ = image_->height;
    format_ = image_->format;
}

HRESULT frame_decode::QueryInterface(REFIID riid, void** object) {
    return com::query<IWICBitmapFrameDecode, IWICBitmapSource>(this, riid, object);
}

HRESULT frame_decode::GetMetadataQueryReader(IWICMetadataQueryReader** reader) {
    if (HRESULT hr = com::fault_result("IWICBitmapFrameDecode::GetMetadataQueryReader"); hr != S_OK) return hr;
    if (!reader) return E_INVALIDARG;
    *reader = new metadata_reader(image_);
    return S_OK;
}

HRESULT frame_decode::copy_row(UINT x, UINT y, UINT width, BYTE* out) {
    const std::uint64_t offset = std::uint64_t{y} * image_->stride + row_bytes(format_, x);
    std::memcpy(out, image_->pixels.data() + offset, row_bytes(format_, width));
    return S_OK;
}

// ---- format converter ----------------------------------------------------------
format_converter::~format_converter() {
    if (source_) source_->Release();
}

HRESULT format_converter::QueryInterface(REFIID riid, void** object) {
    return com::query<IWICFormatConverter, IWICBitmapSource>(this, riid, object);
}

HRESULT format_converter::CanConvert(REFWICPixelFormatGUID from, REFWICPixelFormatGUID to, BOOL* can_convert) {
    if (!can_convert) return E_INVALIDARG;
    const pixel_format_traits* source = find_pixel_format(from);
    const pixel_format_traits* target = find_pixel_format(to);
    *can_convert = source && target && source->readable && target->writable;
    return S_OK;
}

HRESULT format_converter::Initialize(IWICBitmapSource* source, REFWICPixelFormatGUID format, WICBitmapDitherType,
                                     IWICPalette*, double alpha_threshold_percent, WICBitmapPaletteType) {
    if (HRESULT hr = com::fault_result("IWICFormatConverter::Initialize"); hr != S_OK) return hr;
    if (source_) return WINCODEC_ERR_WRONGSTATE;
    if (alpha_threshold_percent < 0.0 || alpha_threshold_percent > 100.0) return E_INVALIDARG;
    UINT width = 0;
    UINT height = 0;
    GUID from{};
    if (HRESULT hr = source_shape(source, &width, &height, &from); hr != S_OK) return hr;
    BOOL possible = FALSE;
    CanConvert(from, format, &possible);
    if (!possible) return WINCODEC_ERR_UNSUPPORTEDOPERATION;
    source->AddRef();
    source_ = source;
    source_format_ = from;
    width_ = width;
    height_ = height;
    format_ = format;
    return S_OK;
}

HRESULT format_converter::copy_row(UINT x, UINT y, UINT width, BYTE* out) {
    if (source_format_ == format_) {
        const WICRect rect{static_cast<INT>(x), static_cast<INT>(y), static_cast<INT>(width), 1};
        const auto row = static_cast<UINT>(row_bytes(format_, width));
        return source_->CopyPixels(&rect, row, row, out);
    }
    std::vector<BYTE> scratch;
    std::vector<float> rgba(std::size_t{width} * 4);
    if (HRESULT hr = read_source_row(source_, source_format_, x, y, width, scratch, rgba.data()); hr != S_OK) return hr;
    write_pixels(format_, rgba.data(), width, out);
    return S_OK;
}

// ---- scaler --------------------------------------------------------------------------
bitmap_scaler::~bitmap_scaler() {
    if (source_) source_->Release();
}

HRESULT bitmap_scaler::QueryInterface(REFIID riid, void** object) {
    return com::query<IWICBitmapScaler, IWICBitmapSource>(this, riid, object);
}

HRESULT bitmap_scaler::Initialize(IWICBitmapSource* source, UINT width, UINT height, WICBitmapInterpolationMode mode) {
    if (HRESULT hr = com::fault_result("IWICBitmapScaler::Initialize"); hr != S_OK) return hr;
    if (source_) return WINCODEC_ERR_WRONGSTATE;
    if (width == 0 || height == 0 || mode > WICBitmapInterpolationModeHighQualityCubic) return E_INVALIDARG;
    GUID from{};
    if (HRESULT hr = source_shape(source, &source_width_, &source_height_, &from); hr != S_OK) return hr;
    const pixel_format_traits* traits = find_pixel_format(from);
    if (!traits || !traits->readable) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    source->AddRef();
    source_ = source;
    source_format_ = from;
    width_ = width;
    height_ = height;
    // The output keeps the source's format where the stand-in can write it.
    format_ = traits->writable ? from : GUID_WICPixelFormat128bppRGBAFloat;
    return S_OK;
}

HRESULT bitmap_scaler::copy_row(UINT x, UINT y, UINT width, BYTE* out) {
    // Source rows covered by output row y: [top, bottom) in source units.
    const double scale_y = static_cast<double>(source_height_) / height_;
    const double scale_x = static_cast<double>(source_width_) / width_;
    const double top = y * scale_y;
    const double bottom = (y + 1) * scale_y;
    std::vector<float> column_sums(std::size_t{source_width_} * 4, 0.0f);
    std::vector<float> row(std::size_t{source_width_} * 4);
    std::vector<BYTE> scratch;
    const auto first_row = static_cast<UINT>(top);
    const UINT last_row = std::min(source_height_, static_cast<UINT>(std::ceil(bottom)));
    for (UINT sy = first_row; sy < std::max(last_row, first_row + 1); ++sy) {
        const double weight = std::min<double>(bottom, sy + 1) - std::max<double>(top, sy);
        if (weight <= 0.0) continue;
        if (HRESULT hr = read_source_row(source_, source_format_, 0, sy, source_width_, scratch, row.data()); hr != S_OK)
            return hr;
        for (std::size_t i = 0; i < row.size(); ++i) column_sums[i] += static_cast<float>(weight) * row[i];
    }
    std::vector<float> result(std::size_t{width} * 4);
    for (UINT ox = 0; ox < width; ++ox) {
        const double left = (x + ox) * scale_x;
        const double right = (x + ox + 1) * scale_x;
        float sum[4] = {0, 0, 0, 0};
        const auto first = static_cast<UINT>(left);
        const UINT last = std::min(source_width_, static_cast<UINT>(std::ceil(right)));
        for (UINT sx = first; sx < std::max(last, first + 1); ++sx) {
            const double weight = std::min<double>(right, sx + 1) - std::max<double>(left, sx);
            if (weight <= 0.0) continue;
            for (int c = 0; c < 4; ++c) sum[c] += static_cast<float>(weight) * column_sums[std::size_t{sx} * 4 + c];
        }
        const auto area = static_cast<float>(scale_x * scale_y);
        for (int c = 0; c < 4; ++c) result[std::size_t{ox} * 4 + c] = sum[c] / area;
    }
    write_pixels(format_, result.data(), width, out);
    return S_OK;
}

}  // namespace platform::wic
