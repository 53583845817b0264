// Sharing fences and resources between devices: the handle keeps a
// reference on the object, and opening it on another device hands out that
// same object, so both devices' queues signal, wait on and copy the same
// values and bytes.
#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/machine/faults.hpp"
#include "platform/win32/kernel_object.hpp"

namespace platform::d3d12 {
namespace {

class shared_object final : public win32::kernel_object {
public:
    explicit shared_object(IUnknown* object) : object_(object) { object_->AddRef(); }
    ~shared_object() override { object_->Release(); }
    shared_object(const shared_object&) = delete;
    shared_object& operator=(const shared_object&) = delete;

    // Nothing to wait for on a shared object.
    DWORD wait(DWORD) override { return WAIT_TIMEOUT; }
    IUnknown* object() const { return object_; }

private:
    IUnknown* object_;
};

bool shareable(ID3D12DeviceChild* object) {
    if (auto* fence = dynamic_cast<standin_fence*>(object)) return fence->shareable();
    if (auto* resource = dynamic_cast<standin_resource*>(object)) return resource->shareable();
    return false;
}

}  // namespace

HRESULT standin_device::CreateSharedHandle(ID3D12DeviceChild* object, const SECURITY_ATTRIBUTES*, DWORD,
                                           LPCWSTR name, HANDLE* handle) {
    if (auto f = platform::take_fault("ID3D12Device::CreateSharedHandle")) return static_cast<HRESULT>(*f);
    if (!handle) return E_INVALIDARG;
    *handle = nullptr;
    if (!object || !shareable(object)) return E_INVALIDARG;
    trace_call("ID3D12Device::CreateSharedHandle(" + (name ? win32::narrow(name) : std::string("unnamed")) + ")");
    *handle = win32::register_handle(std::make_shared<shared_object>(object));
    return S_OK;
}

HRESULT standin_device::OpenSharedHandle(HANDLE handle, REFIID riid, void** object) {
    if (auto f = platform::take_fault("ID3D12Device::OpenSharedHandle")) return static_cast<HRESULT>(*f);
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    auto shared = std::dynamic_pointer_cast<shared_object>(win32::lookup_handle(handle));
    if (!shared) return E_INVALIDARG;
    return shared->object()->QueryInterface(riid, object);
}

}  // namespace platform::d3d12
