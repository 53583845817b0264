#include "engine/zel/type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace zel {

std::string type_name(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           std::free);
    // An unknown encoding keeps the mangled name rather than losing the text.
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace zel
