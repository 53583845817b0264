#pragma once
// Errors of the Direct3D 12 layer: failed checks, failed calls and failed
// shader compilations.
#include <string>

#include "engine/zel/graphics/graphics_exception.hpp"
#include "platform/win32/win32.hpp"

namespace zel::graphics::dx {

// A failed check in the Direct3D 12 layer that is not a failed call.
class dx_error : public graphics_exception {
public:
    dx_error(const char* file, int line, const char* function, const char* expression);
    dx_error(const char* file, int line, const char* function, const char* expression, const char* message);
    dx_error(const dx_error&) = default;
};

// A failed Direct3D call: "DirectX call failed [<HRESULT in signed
// decimal>].\n\n" and the check context naming the call.
class function_error : public graphics_exception {
public:
    function_error(HRESULT result, const char* file, int line, const char* function, const char* call);
    // Resource creation of the device: a label naming the native method
    // first; the check names the device source.
    function_error(HRESULT result, int line, const char* function, const char* call, const char* label);
    function_error(const function_error&) = default;

    HRESULT result() const { return result_; }

private:
    void add_result_context(HRESULT result);

    HRESULT result_;
};

// "<operation> failed: <compiler messages> (HRESULT: <signed decimal>)".
class compilation_error : public graphics_exception {
public:
    compilation_error(HRESULT result, const std::string& operation, const std::string& detail);
    compilation_error(const compilation_error&) = default;
};

// Checks a platform call's result: anything but S_OK (positive success
// codes too) throws function_error naming the source, line, function and
// call text given. Callers spell the call text out as a literal, so how
// the call is laid out in the source never changes a report.
void check_call(HRESULT result, const char* source, int line, const char* function, const char* call);

// The device source that labelled resource-creation failures name.
inline constexpr const char* device_source = "engine/zel/dx/dx_device";

}  // namespace zel::graphics::dx

// Makes a checked Direct3D call once; any result but S_OK (positive success
// codes too) throws function_error with the call's source text.
#define ZEL_DX_CALL(call)                                                                                   \
    do {                                                                                                    \
        const HRESULT zel_dx_result_ = (call);                                                              \
        if (zel_dx_result_ != S_OK)                                                                         \
            throw ::zel::graphics::dx::function_error(zel_dx_result_,                                        \
                                                      ::zel::graphics::check_source_path(__FILE__).c_str(),  \
                                                      __LINE__, __PRETTY_FUNCTION__, #call);                 \
    } while (false)

// The same for the device's resource creations, labelled with the method.
#define ZEL_DX_CALL_LABELLED(label, call)                                                                   \
    do {                                                                                                    \
        const HRESULT zel_dx_result_ = (call);                                                              \
        if (zel_dx_result_ != S_OK)                                                                         \
            throw ::zel::graphics::dx::function_error(zel_dx_result_, __LINE__, __PRETTY_FUNCTION__, #call,  \
                                                      label);                                              \
    } while (false)

// A check that is not a call: a pointer that must exist, a Windows call
// returning FALSE, an invalid value.
#define ZEL_DX_CHECK(condition)                                                                             \
    do {                                                                                                    \
        if (!(condition))                                                                                   \
            throw ::zel::graphics::dx::dx_error(::zel::graphics::check_source_path(__FILE__).c_str(),        \
                                                __LINE__, __PRETTY_FUNCTION__, #condition);                  \
    } while (false)

#define ZEL_DX_CHECK_MESSAGE(condition, message)                                                            \
    do {                                                                                                    \
        if (!(condition))                                                                                   \
            throw ::zel::graphics::dx::dx_error(::zel::graphics::check_source_path(__FILE__).c_str(),        \
                                                __LINE__, __PRETTY_FUNCTION__, #condition, message);         \
    } while (false)
