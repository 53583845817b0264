#include "prototype-sdk/src/vqe_prototype/assetsmith_binding.hpp"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/win32/win32.hpp"
#include "prototype-sdk/src/vqe_prototype/logger.hpp"

namespace {

constexpr const char* entry_point_names[] = {"init_asset_converter", "destroy_asset_converter", "convert",
                                             "convert_single",       "cleanup",                 "get_modified_assets",
                                             "get_status_string"};

}  // namespace

assetsmith_binding assetsmith_binding::bind(const std::wstring& library) {
    const std::string library_text = platform::win32::narrow(library);
    const HMODULE module = LoadLibraryW(library.c_str());
    if (!module) {
        vq_std::log(vq_std::log_level::warning, "Asset converter not available: " + library_text + " not found");
        return {};
    }
    FARPROC found[7] = {};
    std::string missing;
    for (int i = 0; i < 7; ++i) {
        found[i] = GetProcAddress(module, entry_point_names[i]);
        if (found[i]) continue;
        if (!missing.empty()) missing += ", ";
        missing += entry_point_names[i];
    }
    if (!missing.empty()) {
        // A library with another interface is never called through these
        // types, so none of its entry points is kept. Like a complete one it
        // stays loaded: unloading a library whose start-up allocated leaves
        // that memory behind.
        vq_std::log(vq_std::log_level::warning,
                    "Asset converter not available: " + library_text + " lacks " + missing);
        return {};
    }
    assetsmith_binding binding;
    binding.init_asset_converter = reinterpret_cast<init_asset_converter_function>(found[0]);
    binding.destroy_asset_converter = reinterpret_cast<destroy_asset_converter_function>(found[1]);
    binding.convert = reinterpret_cast<convert_function>(found[2]);
    binding.convert_single = reinterpret_cast<convert_single_function>(found[3]);
    binding.cleanup = reinterpret_cast<cleanup_function>(found[4]);
    binding.get_modified_assets = reinterpret_cast<get_modified_assets_function>(found[5]);
    binding.get_status_string = reinterpret_cast<get_status_string_function>(found[6]);
    return binding;
}

bool assetsmith_binding::available() const {
    return init_asset_converter && destroy_asset_converter && convert && convert_single && cleanup &&
           get_modified_assets && get_status_string;
}

void assetsmith_binding::check_status(std::uint32_t status) const {
    if (status == 0) return;
    const std::int32_t size = get_status_string ? get_status_string(nullptr, 0) : 0;
    if (size < 1) throw std::runtime_error("");
    std::vector<char> text(static_cast<std::size_t>(size), '\0');
    get_status_string(text.data(), size);
    // The library terminates the text; a buffer it left unterminated still
    // ends within its size.
    throw std::runtime_error(std::string(text.data(), strnlen(text.data(), text.size())));
}
