#pragma once
// Turns the native reflection of a compiled shader into the engine's
// shader-reflection record: constant buffers with the names, offsets and
// sizes of their constants, the bound resources sorted into four lists, the
// input signature as an input layout and the register counts.
#include <memory>

#include "engine/zel/graphics/shader_reflection.hpp"
#include "platform/dxc/dxc.hpp"

namespace zel::graphics::dx {

// Throws function_error when a native description cannot be read and
// dx_error for a binding type the engine cannot bind (acceleration
// structures and above).
std::unique_ptr<shader_reflection> build_shader_reflection(symbol_table& symbols, ID3D12ShaderReflection* native);

}  // namespace zel::graphics::dx
