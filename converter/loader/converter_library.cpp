#include "converter/loader/converter_library.hpp"

#include <dlfcn.h>

#include <stdexcept>

namespace assetsmith {

namespace {

std::string loader_error() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
}

template <typename function>
function bind(void* module, const char* name) {
    void* address = dlsym(module, name);
    if (address == nullptr) throw std::runtime_error(std::string("Cannot bind ") + name + ": " + loader_error());
    return reinterpret_cast<function>(address);
}

}  // namespace

converter_library::converter_library(const std::filesystem::path& file)
    : module_(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (module_ == nullptr) throw std::runtime_error("Cannot load " + file.string() + ": " + loader_error());
    try {
        init_asset_converter = bind<init_asset_converter_function>(module_, "init_asset_converter");
        convert = bind<convert_function>(module_, "convert");
        destroy_asset_converter = bind<destroy_asset_converter_function>(module_, "destroy_asset_converter");
    } catch (...) {
        dlclose(module_);
        throw;
    }
}

converter_library::~converter_library() { dlclose(module_); }

}  // namespace assetsmith
