// What a swap chain needs of a Direct3D 11 device: back buffers are the
// device's 2D textures, and work queued on the immediate context has already
// run, so a present's follow-up runs at once.
#include "platform/d3d11/d3d11_objects.hpp"

namespace platform::d3d11 {
namespace {

class device_presenting_queue final : public com::ref_counted<dxgi::presenting_queue> {
public:
    explicit device_presenting_queue(ID3D11Device* device) : device_(device) { device_->AddRef(); }

    HRESULT QueryInterface(REFIID riid, void** object) override {
        return com::query<dxgi::presenting_queue>(this, riid, object);
    }

    HRESULT create_back_buffer(UINT width, UINT height, DXGI_FORMAT format, UINT /*node_mask*/,
                               IUnknown** resource) override {
        D3D11_TEXTURE2D_DESC desc{};
        desc.Width = width;
        desc.Height = height;
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.Format = format;
        desc.SampleDesc = {1, 0};
        desc.Usage = D3D11_USAGE_DEFAULT;
        desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
        ID3D11Texture2D* texture = nullptr;
        const HRESULT hr = device_->CreateTexture2D(&desc, nullptr, &texture);
        *resource = texture;
        return hr;
    }

    void after_queued_work(std::function<void()> work) override { work(); }

    // Captures of Direct3D 11 back buffers are not kept.
    bool read_image(IUnknown*, std::vector<std::uint8_t>&, UINT&, UINT&) override { return false; }

protected:
    ~device_presenting_queue() override { device_->Release(); }

private:
    ID3D11Device* device_;
};

}  // namespace

HRESULT query_presenting_queue(ID3D11Device* device, void** object) {
    if (!object) return E_POINTER;
    *object = static_cast<dxgi::presenting_queue*>(new device_presenting_queue(device));
    return S_OK;
}

}  // namespace platform::d3d11
