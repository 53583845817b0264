#pragma once
// The asset converter library, bound by name at run time. A feature test uses
// it only when all seven entry points are bound; the suite's own converter
// exports an earlier three-function interface, so with it there is no
// converter and the run goes on without one.
#include <cstdint>
#include <string>

// Reports progress (UTF-8 text, fraction 0 to 1, line index, user value);
// the callers' callbacks return false.
using assetsmith_progress_callback = bool (*)(const char* text, float fraction, std::int32_t line, void* user);

// Every entry point returns a status: 0 success, anything else failure, whose
// text get_status_string gives.
using init_asset_converter_function = std::uint32_t (*)(const char* source_root, const char* target_root,
                                                        const char* configuration, std::int32_t flags,
                                                        void** handle);
using destroy_asset_converter_function = std::uint32_t (*)(void* handle);
using convert_function = std::uint32_t (*)(void* handle, assetsmith_progress_callback progress, void* user);
using convert_single_function = std::uint32_t (*)(void* handle, const char* asset,
                                                  assetsmith_progress_callback progress, void* user);
using cleanup_function = std::uint32_t (*)(void* handle);
using get_modified_assets_function = std::uint32_t (*)(void* handle, char** names, std::int32_t* count,
                                                       std::int32_t* max_length,
                                                       assetsmith_progress_callback progress, void* user);
// With a null buffer: the size the last status text needs, its terminating
// zero included. Otherwise fills the buffer with the text.
using get_status_string_function = std::int32_t (*)(char* buffer, std::int32_t size);

struct assetsmith_binding {
    init_asset_converter_function init_asset_converter = nullptr;
    destroy_asset_converter_function destroy_asset_converter = nullptr;
    convert_function convert = nullptr;
    convert_single_function convert_single = nullptr;
    cleanup_function cleanup = nullptr;
    get_modified_assets_function get_modified_assets = nullptr;
    get_status_string_function get_status_string = nullptr;
    void* handle = nullptr;  // set by init_asset_converter
    std::uint64_t user = 0;

    // Loads the library (LoadLibraryW) and binds the seven names. When the
    // library or any name is missing every entry stays null and one line is
    // logged at warning level: "Asset converter not available: " and the
    // library name, then " not found" or " lacks " and the missing names
    // joined by ", ". A loaded library is never unloaded.
    static assetsmith_binding bind(const std::wstring& library = L"assetsmith.dll");

    // True when every entry point is bound.
    bool available() const;

    // Returns for status 0; otherwise throws std::runtime_error with the
    // library's status text (empty when it reports a size below 1). Only
    // called with get_status_string bound.
    void check_status(std::uint32_t status) const;
};
