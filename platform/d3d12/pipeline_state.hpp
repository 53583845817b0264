#pragma once
// The stand-in's pipeline state objects. Nothing is compiled, but creation
// checks what a driver would refuse, and a pipeline state remembers a digest
// of the description it was made from: its cached blob carries that digest,
// so a blob handed back for another description (a stale cache file) is
// refused instead of silently producing the wrong pipeline.
#include <cstdint>
#include <vector>

#include "platform/d3d12/d3d12_objects.hpp"

namespace platform::d3d12 {

class standin_pipeline_state final : public object<ID3D12PipelineState> {
public:
    enum kind_type : std::uint32_t { graphics = 1, compute = 2 };

    // `vertex_slots`: a bit for every input slot the input layout reads.
    standin_pipeline_state(kind_type kind, std::uint64_t digest, std::uint32_t vertex_slots = 0);
    ~standin_pipeline_state() override;
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT GetCachedBlob(ID3DBlob** blob) override;

    kind_type kind() const { return kind_; }
    std::uint64_t digest() const { return digest_; }
    std::uint32_t vertex_slots() const { return vertex_slots_; }

private:
    kind_type kind_;
    std::uint64_t digest_;
    std::uint32_t vertex_slots_;
};

// The input slots a draw with `state` reads vertices from, as bits; 0 for a
// state without vertex input and for a pointer that is no live pipeline
// state of the stand-in (so a draw never reads through an unknown one).
std::uint32_t vertex_slots_read_by(const ID3D12PipelineState* state);

// Whether the bytes are a complete container of this platform's shader
// compiler with a code part.
bool valid_shader_bytecode(const D3D12_SHADER_BYTECODE& code);

// The digest of everything that shapes a pipeline, independent of where the
// description's arrays and objects live, so it is stable across runs.
std::uint64_t pipeline_digest(const D3D12_GRAPHICS_PIPELINE_STATE_DESC& desc);
std::uint64_t pipeline_digest(const D3D12_COMPUTE_PIPELINE_STATE_DESC& desc);

// The cached blob of a pipeline of `kind` and `digest`, and the check a
// creation makes of a blob it is handed.
std::vector<std::byte> cached_pipeline_blob(standin_pipeline_state::kind_type kind, std::uint64_t digest);
bool cached_blob_matches(const D3D12_CACHED_PIPELINE_STATE& cached, standin_pipeline_state::kind_type kind,
                         std::uint64_t digest);

}  // namespace platform::d3d12
