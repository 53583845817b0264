#pragma once
// The stand-in's ray-tracing state objects: what a validated description
// exports, with each export's kind and shader identifier.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/d3d12/d3d12_objects.hpp"

namespace platform::d3d12 {

class standin_state_object final : public object<ID3D12StateObject>, public ID3D12StateObjectProperties {
public:
    using identifier = std::array<std::uint8_t, D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES>;
    struct export_record {
        // A [shader] kind of the library ("raygeneration", "miss", ...) or
        // "hitgroup".
        std::string kind;
        identifier id{};
    };

    // Takes a reference on each root signature.
    standin_state_object(std::map<std::wstring, export_record> exports, ID3D12RootSignature* global_root_signature,
                         std::vector<ID3D12RootSignature*> local_root_signatures);
    ~standin_state_object() override;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return object<ID3D12StateObject>::AddRef(); }
    ULONG Release() override { return object<ID3D12StateObject>::Release(); }
    void* GetShaderIdentifier(LPCWSTR export_name) override;

    const std::map<std::wstring, export_record>& exports() const { return exports_; }
    ID3D12RootSignature* global_root_signature() const { return global_root_signature_; }
    bool is_collection() const { return collection_; }
    void set_collection(bool collection) { collection_ = collection; }
    // Whether `bytes` start with the identifier of an export of `kind`.
    bool is_identifier_of(const std::uint8_t* bytes, const std::string& kind) const;

private:
    std::map<std::wstring, export_record> exports_;
    ID3D12RootSignature* global_root_signature_;
    std::vector<ID3D12RootSignature*> local_root_signatures_;
    bool collection_ = false;
};

// Validates a state-object description; on success `created` holds the new
// object (one reference), otherwise `reason` says what the platform would
// refuse.
HRESULT create_state_object(const D3D12_STATE_OBJECT_DESC& desc, standin_state_object*& created, std::string& reason);

// Counts ray-tracing work for raytracing_counters().
void count_raytracing(std::uint64_t raytracing_statistics::*counter);

}  // namespace platform::d3d12
