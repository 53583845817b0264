#pragma once
// The converter library loaded at run time and bound by name, as the programs
// that refresh their assets before a run use it.
#include <filesystem>
#include <string>

#include "converter/exports/assetsmith.h"

namespace assetsmith {

class converter_library {
public:
    // Loads the library and binds its three functions; std::runtime_error
    // with the loader's text when the file or a function is missing.
    explicit converter_library(const std::filesystem::path& file);
    ~converter_library();
    converter_library(const converter_library&) = delete;
    converter_library& operator=(const converter_library&) = delete;

    init_asset_converter_function init_asset_converter = nullptr;
    convert_function convert = nullptr;
    destroy_asset_converter_function destroy_asset_converter = nullptr;

private:
    void* module_ = nullptr;
};

}  // namespace assetsmith
