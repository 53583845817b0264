#include "engine/zel/dx/dxil_reflection.hpp"

#include <mutex>

#include "engine/zel/dx/dx_errors.hpp"

namespace zel::graphics::dx {
namespace {

// Reports name the compiler's source and fixed lines, as the engine's
// reports always have.
constexpr const char* compiler_source = "engine/zel/dx/dxc_compiler";
constexpr int find_part_line = 162;
constexpr int part_reflection_line = 166;

// Container reflection keeps the container of its last Load; the engine
// shares one object between its worker threads.
std::mutex container_lock;

}  // namespace

void reflect_dxil_bytecode(IDxcLibrary* library, IDxcContainerReflection* container_reflection,
                           const unsigned char* data, unsigned int size, com_ptr<ID3D12ShaderReflection>& result) {
    com_ptr<IDxcBlobEncoding> blob;
    library->CreateBlobWithEncodingFromPinned(data, size, DXC_CP_UTF8, blob.receive());

    std::lock_guard guard(container_lock);
    container_reflection->Load(blob.get());
    UINT32 shader_idx = 0;
    if (const HRESULT found = container_reflection->FindFirstPartKind(hlsl::DFCC_DXIL, &shader_idx); found != S_OK)
        throw function_error(found, compiler_source, find_part_line, __PRETTY_FUNCTION__,
                             "m_impl->container_reflection->FindFirstPartKind(hlsl::DFCC_DXIL, &shader_idx)");
    if (const HRESULT reflected = container_reflection->GetPartReflection(
            shader_idx, IID_ID3D11ShaderReflection, reinterpret_cast<void**>(result.receive()));
        reflected != S_OK)
        throw function_error(reflected, compiler_source, part_reflection_line, __PRETTY_FUNCTION__,
                             "m_impl->container_reflection->GetPartReflection( shader_idx, "
                             "IID_ID3D11ShaderReflection, reinterpret_cast<void**>(result.receive()))");
}

}  // namespace zel::graphics::dx
