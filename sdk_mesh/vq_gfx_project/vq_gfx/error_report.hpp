#pragma once
// How the mesh-shader SDK raises: the report texts are the shared ones
// (sdk/vq_shared/error_report.hpp); what differs is that a native call fails
// on every result other than S_OK, positive success codes included, since
// this build's callers rely on the call having done all it was asked.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "sdk/vq_shared/error_report.hpp"

// A false condition: the check report, four lines, no message.
#define VQ_GFX_CHECK(condition)                                                                        \
    do {                                                                                               \
        if (!(condition))                                                                              \
            throw std::runtime_error(                                                                  \
                ::vq_gfx::format_error_location(__FILE__, __LINE__, __PRETTY_FUNCTION__, #condition)); \
    } while (false)

// A false condition: the check report with the message.
#define VQ_GFX_CHECK_MESSAGE(condition, message)                   \
    do {                                                           \
        if (!(condition)) VQ_GFX_THROW_ERROR(#condition, message); \
    } while (false)

// A native call made once; any result but S_OK raises the native-call report
// naming the call as written.
#define VQ_GFX_CHECK_NATIVE(call)                                                                                   \
    do {                                                                                                            \
        const std::int32_t vq_gfx_native_result_ = static_cast<std::int32_t>(call);                                 \
        if (vq_gfx_native_result_ != 0)                                                                             \
            throw std::runtime_error(::vq_gfx::format_hresult_error_report(__FILE__, __LINE__, __PRETTY_FUNCTION__, \
                                                                           #call, vq_gfx_native_result_));          \
    } while (false)
