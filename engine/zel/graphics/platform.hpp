#pragma once
// The platform record the workload registers in the globals: one flag that
// selects HLSL as the shading language of embedded and preprocessed shader
// sources and says that clip depth runs 0..1 (true in the Direct3D 12
// programs).
#include "engine/zel/globals.hpp"

namespace zel::graphics {

struct platform {
    bool direct3d = true;
};

// The language flag shader-source users hand on: the registered record's
// flag as 1 (HLSL) or 0 (GLSL); HLSL when no record is registered.
inline int shading_language(const zel::globals& services) {
    const platform* record = services.get<platform>();
    return record == nullptr || record->direct3d ? 1 : 0;
}

}  // namespace zel::graphics
