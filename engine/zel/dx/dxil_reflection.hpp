#pragma once
// The native shader reflection of compiled bytecode: the reflection
// interface of the code part ("DXIL") of a shader container, obtained
// through the compiler library's container reflection.
#include "engine/zel/dxgi/com_ptr.hpp"
#include "platform/dxc/dxc.hpp"

namespace zel::graphics::dx {

// `library` wraps the bytes (they must outlive the call); `container_reflection`
// reads them. Throws function_error when the bytes hold no code part or the
// part has no shader reflection. Safe on any thread with shared objects: the
// load-and-ask sequence on the shared container reflection is serialised,
// so one thread's load cannot slip in before another's question.
void reflect_dxil_bytecode(IDxcLibrary* library, IDxcContainerReflection* container_reflection,
                           const unsigned char* data, unsigned int size, com_ptr<ID3D12ShaderReflection>& result);

}  // namespace zel::graphics::dx
