#pragma once
// Compiles generated HLSL through the engine's DXC compiler, with the
// engine's defines and switches: the compiler's messages on failure, empty
// on success.
#include <string>

#include "engine/zel/dx/dxc_compiler.hpp"

namespace zel::graphics::rendering::testing {

// The builders fail warnings in every stage but the pixel stage; so does
// this by default.
inline std::string hlsl_errors(const std::string& text, const std::string& entry, const std::string& profile,
                               compilation_warning_mode mode = compilation_warning_mode::warnings_are_errors) {
    static const dx::dxc_compiler compiler;
    com_ptr<IDxcOperationResult> result;
    const HRESULT status =
        compiler.compile(text, entry, profile, "generated", mode, false, result);
    if (SUCCEEDED(status)) return {};
    if (!result) return "the compile call failed";
    com_ptr<IDxcBlobEncoding> errors;
    result->GetErrorBuffer(errors.receive());
    const std::string text_of_errors = errors ? dx::blob_to_string(errors.get()) : std::string();
    return text_of_errors.empty() ? "failed without messages" : text_of_errors;
}

}  // namespace zel::graphics::rendering::testing
