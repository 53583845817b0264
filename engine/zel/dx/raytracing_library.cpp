#include "engine/zel/dx/raytracing_library.hpp"

namespace zel::graphics::dx {

raytracing_library::raytracing_library(std::shared_ptr<const shader_bytecode> bytecode,
                                       const std::vector<std::string>& export_names)
    : bytecode(std::move(bytecode)) {
    for (const std::string& name : export_names)
        if (!name.empty()) this->export_names.insert(platform::win32::widen(name));
}

}  // namespace zel::graphics::dx
