#include "engine/player/player_ui/dx/shared_handles.hpp"

#include "engine/zel/dx/dx_errors.hpp"

namespace player::ui {

HANDLE get_shared_handle(ID3D12Device* device, ID3D12DeviceChild* object, const std::string& name, int index) {
    const std::string name_id = index >= 0 ? std::to_string(index) + " " + name : name;
    HANDLE result = nullptr;
    const std::wstring wide = platform::win32::widen(name_id);
    const HRESULT hr = device->CreateSharedHandle(object, nullptr, GENERIC_ALL, wide.c_str(), &result);
    if (FAILED(hr))
        throw zel::graphics::dx::function_error(
            hr, __FILE__, __LINE__, __PRETTY_FUNCTION__,
            "device->CreateSharedHandle(object, nullptr, GENERIC_ALL, utf8_string_to_utf16_string(name_id).c_str(), "
            "&result)");
    return result;
}

std::unique_ptr<zel::graphics::dx::dx_fence> share_fence(ID3D12Device* source, ID3D12Fence* fence,
                                                         ID3D12Device* destination, const std::string& name) {
    HANDLE exported_fence = get_shared_handle(source, fence, name, -1);
    ID3D12Fence* opened = nullptr;
    const HRESULT hr = destination->OpenSharedHandle(exported_fence, IID_PPV_ARGS(&opened));
    // The opened fence keeps the object; the handle is not needed again.
    CloseHandle(exported_fence);
    if (FAILED(hr))
        throw zel::graphics::dx::function_error(hr, __FILE__, __LINE__, __PRETTY_FUNCTION__,
                                                "dst_device->OpenSharedHandle(exported_fence, "
                                                "IID_PPV_ARGS(fence.receive()))");
    return std::make_unique<zel::graphics::dx::dx_fence>(opened);
}

}  // namespace player::ui
