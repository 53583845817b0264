#pragma once
/* The converter library's C interface. Hosts load the library at run time and
 * bind the three functions by name: init_asset_converter once, convert any
 * number of times, destroy_asset_converter at the end. No exception leaves
 * these functions; failures are reported as described below. */
#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdbool.h>
#include <stdint.h>
#endif

/* The handle a host receives from init_asset_converter and owns until it
 * passes it to destroy_asset_converter. The library owns both pointers.
 * last_error is null after a convert pass that succeeded, and the text of the
 * failure after one that failed; it stays valid until the next call with the
 * handle. */
typedef struct assetsmith_handle {
    void* converter;
    const char* last_error;
} assetsmith_handle;

/* Reads every asset definition under source_root. Returns null on failure,
 * after writing "assetsmith: " and the failure's text to standard error. */
typedef assetsmith_handle* (*init_asset_converter_function)(const char* source_root, const char* target_root,
                                                            int32_t quality);

/* Removes the stale files under the target root that an earlier pass wrote
 * (others are left in place and named on standard error) and brings every
 * output up to date. Returns true on success; false on failure, with the text in the
 * handle's last_error (a null handle is refused with false). */
typedef bool (*convert_function)(assetsmith_handle* handle);

/* Destroys the converter and frees the handle; a null handle does nothing. */
typedef void (*destroy_asset_converter_function)(assetsmith_handle* handle);

#ifdef __cplusplus
}
#endif
