#pragma once
// Failed DXGI calls of this layer: the report names the call as the layer
// writes it (`function`, `expression`), which is not always the literal
// source text.
#include <stdexcept>

#include "platform/win32/win32.hpp"
#include "sdk/vq_shared/error_report.hpp"

// Throws the report when `result` is a failure (negative).
#define VQ_DXGI_CHECK(result, function, expression)                                                        \
    do {                                                                                                   \
        const HRESULT vq_dxgi_result_ = (result);                                                          \
        if (vq_dxgi_result_ < 0)                                                                           \
            throw std::runtime_error(                                                                      \
                ::vq_gfx::format_hresult_error_report(__FILE__, __LINE__, function, expression, vq_dxgi_result_)); \
    } while (false)

// Throws the report for `result` unconditionally.
#define VQ_DXGI_FAIL(result, function, expression) \
    throw std::runtime_error(::vq_gfx::format_hresult_error_report(__FILE__, __LINE__, function, expression, result))
