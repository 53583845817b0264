// The imaging factory with its memory streams, decoders and pixel-format
// information, and the COM runtime calls that create it.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/machine/faults.hpp"
#include "platform/wic/pixel_codec.hpp"
#include "platform/wic/wic_objects.hpp"

namespace platform::wic {
namespace {

class memory_stream final : public com::ref_counted<IWICStream> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return com::query<IWICStream, IStream>(this, riid, object);
    }
    HRESULT InitializeFromMemory(BYTE* buffer, DWORD size) override {
        if (HRESULT hr = com::fault_result("IWICStream::InitializeFromMemory"); hr != S_OK) return hr;
        if (!buffer) return E_INVALIDARG;
        if (data_) return WINCODEC_ERR_WRONGSTATE;
        data_ = buffer;
        size_ = size;
        position_ = 0;
        return S_OK;
    }
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override {
        if (!data_) return WINCODEC_ERR_NOTINITIALIZED;
        if (!buffer && size) return E_INVALIDARG;
        // A seek may have left the position past the end: nothing to read
        // there, and no pointer may be formed beyond the buffer.
        const std::uint64_t left = position_ < size_ ? size_ - position_ : 0;
        const auto count = static_cast<ULONG>(std::min<std::uint64_t>(size, left));
        if (count > 0) std::copy_n(data_ + position_, count, static_cast<BYTE*>(buffer));
        position_ += count;
        if (read) *read = count;
        return count == size ? S_OK : S_FALSE;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        if (!data_) return WINCODEC_ERR_NOTINITIALIZED;
        std::int64_t base = 0;
        if (origin == STREAM_SEEK_CUR) base = static_cast<std::int64_t>(position_);
        else if (origin == STREAM_SEEK_END) base = size_;
        else if (origin != STREAM_SEEK_SET) return E_INVALIDARG;
        const std::int64_t target = base + move.QuadPart;
        if (target < 0) return E_INVALIDARG;
        position_ = static_cast<std::uint64_t>(target);
        if (position) *position = position_;
        return S_OK;
    }

private:
    BYTE* data_ = nullptr;
    DWORD size_ = 0;
    std::uint64_t position_ = 0;
};

class bitmap_decoder final : public com::ref_counted<IWICBitmapDecoder> {
public:
    explicit bitmap_decoder(std::shared_ptr<const decoded_image> image) : image_(std::move(image)) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return com::query<IWICBitmapDecoder>(this, riid, object);
    }
    HRESULT GetContainerFormat(GUID* format) override {
        if (HRESULT hr = com::fault_result("IWICBitmapDecoder::GetContainerFormat"); hr != S_OK) return hr;
        if (!format) return E_INVALIDARG;
        *format = image_->container;
        return S_OK;
    }
    HRESULT GetFrameCount(UINT* count) override {
        if (!count) return E_INVALIDARG;
        *count = 1;
        return S_OK;
    }
    HRESULT GetFrame(UINT index, IWICBitmapFrameDecode** frame) override {
        if (HRESULT hr = com::fault_result("IWICBitmapDecoder::GetFrame"); hr != S_OK) return hr;
        if (!frame) return E_INVALIDARG;
        *frame = nullptr;
        // Animated files show their first frame only.
        if (index != 0) return WINCODEC_ERR_FRAMEMISSING;
        *frame = new frame_decode(image_);
        return S_OK;
    }

private:
    std::shared_ptr<const decoded_image> image_;
};

class pixel_format_info final : public com::ref_counted<IWICPixelFormatInfo> {
public:
    explicit pixel_format_info(const pixel_format_traits& traits) : traits_(traits) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return com::query<IWICPixelFormatInfo, IWICComponentInfo>(this, riid, object);
    }
    HRESULT GetComponentType(WICComponentType* type) override {
        if (!type) return E_INVALIDARG;
        *type = WICPixelFormat;
        return S_OK;
    }
    HRESULT GetCLSID(CLSID* clsid) override {
        if (!clsid) return E_INVALIDARG;
        *clsid = traits_.id;
        return S_OK;
    }
    HRESULT GetBitsPerPixel(UINT* bits) override {
        if (!bits) return E_INVALIDARG;
        *bits = traits_.bits;
        return S_OK;
    }
    HRESULT GetChannelCount(UINT* channels) override {
        if (!channels) return E_INVALIDARG;
        *channels = traits_.channels;
        return S_OK;
    }

private:
    pixel_format_traits traits_;
};

HRESULT make_decoder(const BYTE* data, std::size_t size, IWICBitmapDecoder** decoder) {
    auto image = std::make_shared<decoded_image>();
    if (HRESULT hr = decode_image(data, size, *image); hr != S_OK) return hr;
    *decoder = new bitmap_decoder(std::move(image));
    return S_OK;
}

thread_local int com_initializations = 0;

}  // namespace

HRESULT imaging_factory::QueryInterface(REFIID riid, void** object) {
    return com::query<IWICImagingFactory>(this, riid, object);
}

HRESULT imaging_factory::CreateDecoderFromFilename(LPCWSTR path, const GUID*, DWORD access, WICDecodeOptions,
                                                   IWICBitmapDecoder** decoder) {
    if (HRESULT hr = com::fault_result("IWICImagingFactory::CreateDecoderFromFilename"); hr != S_OK) return hr;
    if (!path || !decoder) return E_INVALIDARG;
    *decoder = nullptr;
    if (access != GENERIC_READ) return E_INVALIDARG;
    std::ifstream file(platform::win32::narrow(path), std::ios::binary);
    // The platform's "file not found" as an HRESULT.
    if (!file) return static_cast<HRESULT>(0x80070002);
    const std::vector<BYTE> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return WINCODEC_ERR_STREAMREAD;
    return make_decoder(data.data(), data.size(), decoder);
}

HRESULT imaging_factory::CreateDecoderFromStream(IStream* stream, const GUID*, WICDecodeOptions,
                                                 IWICBitmapDecoder** decoder) {
    if (HRESULT hr = com::fault_result("IWICImagingFactory::CreateDecoderFromStream"); hr != S_OK) return hr;
    if (!stream || !decoder) return E_INVALIDARG;
    *decoder = nullptr;
    ULARGE_INTEGER end = 0;
    LARGE_INTEGER zero{};
    if (HRESULT hr = stream->Seek(zero, STREAM_SEEK_END, &end); hr != S_OK) return hr;
    if (end > 0xFFFFFFFFu) return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;
    if (HRESULT hr = stream->Seek(zero, STREAM_SEEK_SET, nullptr); hr != S_OK) return hr;
    std::vector<BYTE> data(static_cast<std::size_t>(end));
    ULONG read = 0;
    if (!data.empty() && (stream->Read(data.data(), static_cast<ULONG>(data.size()), &read) != S_OK || read != data.size()))
        return WINCODEC_ERR_STREAMREAD;
    return make_decoder(data.data(), data.size(), decoder);
}

HRESULT imaging_factory::CreateStream(IWICStream** stream) {
    if (HRESULT hr = com::fault_result("IWICImagingFactory::CreateStream"); hr != S_OK) return hr;
    if (!stream) return E_INVALIDARG;
    *stream = new memory_stream;
    return S_OK;
}

HRESULT imaging_factory::CreateFormatConverter(IWICFormatConverter** converter) {
    if (HRESULT hr = com::fault_result("IWICImagingFactory::CreateFormatConverter"); hr != S_OK) return hr;
    if (!converter) return E_INVALIDARG;
    *converter = new format_converter;
    return S_OK;
}

HRESULT imaging_factory::CreateBitmapScaler(IWICBitmapScaler** scaler) {
    if (HRESULT hr = com::fault_result("IWICImagingFactory::CreateBitmapScaler"); hr != S_OK) return hr;
    if (!scaler) return E_INVALIDARG;
    *scaler = new bitmap_scaler;
    return S_OK;
}

HRESULT imaging_factory::CreateComponentInfo(REFCLSID component, IWICComponentInfo** info) {
    if (HRESULT hr = com::fault_result("IWICImagingFactory::CreateComponentInfo"); hr != S_OK) return hr;
    if (!info) return E_INVALIDARG;
    *info = nullptr;
    const pixel_format_traits* traits = find_pixel_format(component);
    if (!traits) return WINCODEC_ERR_COMPONENTNOTFOUND;
    *info = new pixel_format_info(*traits);
    return S_OK;
}

}  // namespace platform::wic

// ---- COM runtime ---------------------------------------------------------------------
HRESULT CoInitialize(LPVOID) {
    if (HRESULT hr = platform::com::fault_result("CoInitialize"); hr != S_OK) return hr;
    return platform::wic::com_initializations++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (platform::wic::com_initializations > 0) --platform::wic::com_initializations;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (HRESULT hr = platform::com::fault_result("CoCreateInstance"); hr != S_OK) return hr;
    if (platform::wic::com_initializations == 0) return CO_E_NOTINITIALIZED;
    // The class does not support aggregation.
    if (outer) return static_cast<HRESULT>(0x80040110);
    if (!(clsid == CLSID_WICImagingFactory) && !(clsid == CLSID_WICImagingFactory2)) return REGDB_E_CLASSNOTREG;
    auto* factory = new platform::wic::imaging_factory;
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

void PropVariantInit(PROPVARIANT* value) {
    if (value) *value = PROPVARIANT{};
}

HRESULT PropVariantClear(PROPVARIANT* value) {
    if (value) *value = PROPVARIANT{};
    return S_OK;
}
