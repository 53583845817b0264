#include "platform/d3d11/dxerr.hpp"

#include "platform/d3d11/d3d11.hpp"
#include "platform/dxc/dxc.hpp"

namespace {

struct error_text {
    HRESULT value;
    const char* name;
    const char* description;
};

// Every result the Direct3D, DXGI and shader-compiler stand-ins return.
constexpr error_text texts[] = {
    {S_OK, "S_OK", "The function completed successfully"},
    {S_FALSE, "S_FALSE", "The call succeeded, but there was nothing to do or the data is not ready yet"},
    {E_NOTIMPL, "E_NOTIMPL", "The function called is not supported at this time"},
    {E_NOINTERFACE, "E_NOINTERFACE", "The requested COM interface is not available"},
    {E_POINTER, "E_POINTER", "An invalid pointer was passed to the returning function"},
    {E_ABORT, "E_ABORT", "The operation was aborted"},
    {E_FAIL, "E_FAIL", "An undetermined error occurred"},
    {E_UNEXPECTED, "E_UNEXPECTED", "A catastrophic failure occurred"},
    {E_ACCESSDENIED, "E_ACCESSDENIED", "Access was denied"},
    {E_HANDLE, "E_HANDLE", "An invalid handle was passed to the returning function"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "Ran out of memory"},
    {E_INVALIDARG, "E_INVALIDARG", "An invalid parameter was passed to the returning function"},
    {DXGI_STATUS_OCCLUDED, "DXGI_STATUS_OCCLUDED", "The window is occluded; presenting showed nothing"},
    {DXGI_STATUS_MODE_CHANGED, "DXGI_STATUS_MODE_CHANGED", "The desktop display mode has changed"},
    {DXGI_ERROR_INVALID_CALL, "DXGI_ERROR_INVALID_CALL", "The application made a call that is invalid"},
    {DXGI_ERROR_NOT_FOUND, "DXGI_ERROR_NOT_FOUND", "The object was not found"},
    {DXGI_ERROR_MORE_DATA, "DXGI_ERROR_MORE_DATA", "The buffer supplied is too small to hold the data"},
    {DXGI_ERROR_UNSUPPORTED, "DXGI_ERROR_UNSUPPORTED", "The requested functionality is not supported by the device"},
    {DXGI_ERROR_DEVICE_REMOVED, "DXGI_ERROR_DEVICE_REMOVED", "The GPU device instance has been removed"},
    {DXGI_ERROR_DEVICE_HUNG, "DXGI_ERROR_DEVICE_HUNG", "The GPU will not respond to more commands"},
    {DXGI_ERROR_DEVICE_RESET, "DXGI_ERROR_DEVICE_RESET", "The GPU device has been reset"},
    {DXGI_ERROR_WAS_STILL_DRAWING, "DXGI_ERROR_WAS_STILL_DRAWING", "The GPU was busy with the resource"},
    {DXGI_ERROR_DRIVER_INTERNAL_ERROR, "DXGI_ERROR_DRIVER_INTERNAL_ERROR", "The driver encountered a problem"},
    {DXGI_ERROR_NOT_CURRENTLY_AVAILABLE, "DXGI_ERROR_NOT_CURRENTLY_AVAILABLE",
     "The resource or request is not currently available"},
    {D3D11_ERROR_TOO_MANY_UNIQUE_STATE_OBJECTS, "D3D11_ERROR_TOO_MANY_UNIQUE_STATE_OBJECTS",
     "There are too many unique instances of a state object type"},
    {D3D11_ERROR_FILE_NOT_FOUND, "D3D11_ERROR_FILE_NOT_FOUND", "The file was not found"},
    {D3D11_ERROR_TOO_MANY_UNIQUE_VIEW_OBJECTS, "D3D11_ERROR_TOO_MANY_UNIQUE_VIEW_OBJECTS",
     "There are too many unique instances of a view object type"},
    {D3D11_ERROR_DEFERRED_CONTEXT_MAP_WITHOUT_INITIAL_DISCARD, "D3D11_ERROR_DEFERRED_CONTEXT_MAP_WITHOUT_INITIAL_DISCARD",
     "A deferred context mapped a resource without discarding it first"},
    {D3D12_ERROR_ADAPTER_NOT_FOUND, "D3D12_ERROR_ADAPTER_NOT_FOUND",
     "The cached pipeline state was created on another adapter"},
    {D3D12_ERROR_DRIVER_VERSION_MISMATCH, "D3D12_ERROR_DRIVER_VERSION_MISMATCH",
     "The cached pipeline state was created on another driver version"},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG", "The class is not registered"},
};

const error_text* find(HRESULT result) {
    for (const auto& t : texts)
        if (t.value == result) return &t;
    return nullptr;
}

}  // namespace

const char* DXGetErrorStringA(HRESULT result) {
    const error_text* t = find(result);
    return t ? t->name : "Unknown HRESULT";
}

const char* DXGetErrorDescriptionA(HRESULT result) {
    const error_text* t = find(result);
    return t ? t->description : "No description is known for this result code.";
}
