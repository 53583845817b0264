// The library's only exported symbols. Everything the converter throws is
// caught here: an exception must not unwind through a C caller.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "converter/asset_converter.hpp"
#include "converter/exports/assetsmith.h"

#define ASSETSMITH_EXPORT __attribute__((visibility("default")))

namespace {

std::string current_exception_text() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown exception";
    }
}

void clear_error(assetsmith_handle* handle) {
    delete[] handle->last_error;
    handle->last_error = nullptr;
}

void set_error(assetsmith_handle* handle, const std::string& text) {
    clear_error(handle);
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    handle->last_error = copy;
}

}  // namespace

extern "C" {

ASSETSMITH_EXPORT assetsmith_handle* init_asset_converter(const char* source_root, const char* target_root,
                                                          std::int32_t quality) noexcept {
    try {
        if (source_root == nullptr || target_root == nullptr) throw std::invalid_argument("A root is missing");
        auto converter = std::make_unique<assetsmith::asset_converter>(
            assetsmith::converter_settings{source_root, target_root, quality});
        auto* handle = new assetsmith_handle{converter.get(), nullptr};
        converter.release();
        return handle;
    } catch (...) {
        std::fprintf(stderr, "assetsmith: %s\n", current_exception_text().c_str());
        return nullptr;
    }
}

ASSETSMITH_EXPORT bool convert(assetsmith_handle* handle) noexcept {
    if (handle == nullptr) return false;
    try {
        clear_error(handle);
        static_cast<assetsmith::asset_converter*>(handle->converter)->convert();
        return true;
    } catch (...) {
        try {
            set_error(handle, current_exception_text());
        } catch (...) {
            // Out of memory for the text: the result still says it failed.
        }
        return false;
    }
}

ASSETSMITH_EXPORT void destroy_asset_converter(assetsmith_handle* handle) noexcept {
    if (handle == nullptr) return;
    delete static_cast<assetsmith::asset_converter*>(handle->converter);
    clear_error(handle);
    delete handle;
}

}  // extern "C"

// The exported functions must keep the types hosts bind them with.
static_assert(std::is_convertible_v<decltype(&init_asset_converter), init_asset_converter_function>);
static_assert(std::is_convertible_v<decltype(&convert), convert_function>);
static_assert(std::is_convertible_v<decltype(&destroy_asset_converter), destroy_asset_converter_function>);
