// Names and texts of the HRESULTs the stand-ins return, for messages
// (FormatMessageA) and test output.
#include <cstdio>
#include <string>

#include "platform/win32/win32.hpp"

namespace platform::win32 {
namespace {

struct hresult_entry {
    HRESULT value;
    const char* name;
    const char* text;
};

constexpr hresult_entry table[] = {
    {S_OK, "S_OK", "The operation completed successfully."},
    {S_FALSE, "S_FALSE", "The operation succeeded but did nothing."},
    {E_NOTIMPL, "E_NOTIMPL", "Not implemented."},
    {E_NOINTERFACE, "E_NOINTERFACE", "No such interface supported."},
    {E_POINTER, "E_POINTER", "Invalid pointer."},
    {E_ABORT, "E_ABORT", "Operation aborted."},
    {E_FAIL, "E_FAIL", "Unspecified error."},
    {E_UNEXPECTED, "E_UNEXPECTED", "Catastrophic failure."},
    {E_ACCESSDENIED, "E_ACCESSDENIED", "Access is denied."},
    {E_HANDLE, "E_HANDLE", "The handle is invalid."},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, "E_INVALIDARG", "The parameter is incorrect."},
    {DXGI_STATUS_OCCLUDED, "DXGI_STATUS_OCCLUDED",
     "The window content is not visible; presenting is a waste of work."},
    {DXGI_STATUS_MODE_CHANGED, "DXGI_STATUS_MODE_CHANGED", "The desktop display mode has changed."},
    {DXGI_ERROR_INVALID_CALL, "DXGI_ERROR_INVALID_CALL", "The application made a call that is invalid."},
    {DXGI_ERROR_NOT_FOUND, "DXGI_ERROR_NOT_FOUND", "The object was not found."},
    {DXGI_ERROR_MORE_DATA, "DXGI_ERROR_MORE_DATA", "The buffer supplied is too small to hold the data."},
    {DXGI_ERROR_UNSUPPORTED, "DXGI_ERROR_UNSUPPORTED", "The requested functionality is not supported."},
    {DXGI_ERROR_DEVICE_REMOVED, "DXGI_ERROR_DEVICE_REMOVED", "The GPU device instance has been removed."},
    {DXGI_ERROR_DEVICE_HUNG, "DXGI_ERROR_DEVICE_HUNG", "The GPU will not respond to more commands."},
    {DXGI_ERROR_DEVICE_RESET, "DXGI_ERROR_DEVICE_RESET", "The GPU device has been reset."},
    {DXGI_ERROR_WAS_STILL_DRAWING, "DXGI_ERROR_WAS_STILL_DRAWING",
     "The GPU was busy when the operation was requested."},
    {DXGI_ERROR_DRIVER_INTERNAL_ERROR, "DXGI_ERROR_DRIVER_INTERNAL_ERROR",
     "An internal issue prevented the driver from carrying out the operation."},
    {DXGI_ERROR_NOT_CURRENTLY_AVAILABLE, "DXGI_ERROR_NOT_CURRENTLY_AVAILABLE",
     "The resource or request is not currently available."},
    {D3D12_ERROR_ADAPTER_NOT_FOUND, "D3D12_ERROR_ADAPTER_NOT_FOUND",
     "The specified cached pipeline state was created on another adapter."},
    {D3D12_ERROR_DRIVER_VERSION_MISMATCH, "D3D12_ERROR_DRIVER_VERSION_MISMATCH",
     "The specified cached pipeline state was created on another driver version."},
};

const hresult_entry* find(HRESULT result) {
    for (const auto& e : table)
        if (e.value == result) return &e;
    return nullptr;
}

}  // namespace

std::string hresult_name(HRESULT result) {
    if (const auto* e = find(result)) return e->name;
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

std::string hresult_text(HRESULT result) {
    const auto* e = find(result);
    return e ? e->text : "";
}

}  // namespace platform::win32
