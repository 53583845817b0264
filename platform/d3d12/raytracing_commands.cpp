// The ray-tracing calls of the stand-in's command lists: traced, checked
// against the bound state, and (for DispatchRays) checked again when the
// list runs, when the shader tables' bytes are final.
#include <algorithm>
#include <memory>

#include "platform/d3d12/command_objects.hpp"
#include "platform/d3d12/state_object.hpp"

namespace platform::d3d12 {
namespace {

std::string list_call(const char* method, const std::string& arguments) {
    return std::string("ID3D12GraphicsCommandList::") + method + "(" + arguments + ")";
}

std::string address_text(D3D12_GPU_VIRTUAL_ADDRESS address) { return pointer_text(reinterpret_cast<void*>(address)); }

std::string range_text(const D3D12_GPU_VIRTUAL_ADDRESS_RANGE_AND_STRIDE& range) {
    return "{" + address_text(range.StartAddress) + ", " + std::to_string(range.SizeInBytes) + ", " +
           std::to_string(range.StrideInBytes) + "}";
}

std::string geometry_text(const D3D12_RAYTRACING_GEOMETRY_DESC& g) {
    if (g.Type != D3D12_RAYTRACING_GEOMETRY_TYPE_TRIANGLES)
        return "{aabbs " + std::to_string(g.AABBs.AABBCount) + ", " + address_text(g.AABBs.AABBs.StartAddress) + "}";
    const auto& t = g.Triangles;
    return "{triangles " + std::to_string(g.Flags) + ", vertices " + address_text(t.VertexBuffer.StartAddress) + " " +
           std::to_string(t.VertexCount) + " x " + std::to_string(t.VertexBuffer.StrideInBytes) + " format " +
           std::to_string(t.VertexFormat) + ", indices " + address_text(t.IndexBuffer) + " " +
           std::to_string(t.IndexCount) + " format " + std::to_string(t.IndexFormat) + ", transform " +
           address_text(t.Transform3x4) + "}";
}

const D3D12_RAYTRACING_GEOMETRY_DESC* geometry_at(const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS& inputs,
                                                  UINT i) {
    if (inputs.DescsLayout == D3D12_ELEMENTS_LAYOUT_ARRAY)
        return inputs.pGeometryDescs ? inputs.pGeometryDescs + i : nullptr;
    return inputs.ppGeometryDescs ? inputs.ppGeometryDescs[i] : nullptr;
}

std::string build_fault(const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC& desc) {
    if (!desc.DestAccelerationStructureData) return "no destination";
    if (!desc.ScratchAccelerationStructureData) return "no scratch memory";
    if ((desc.Inputs.Flags & D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PERFORM_UPDATE) &&
        !desc.SourceAccelerationStructureData)
        return "an update without a source";
    if (desc.Inputs.Type != D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL) return {};
    for (UINT i = 0; i < desc.Inputs.NumDescs; ++i) {
        const D3D12_RAYTRACING_GEOMETRY_DESC* g = geometry_at(desc.Inputs, i);
        const std::string which = "geometry " + std::to_string(i);
        if (!g) return which + " missing";
        if (g->Type != D3D12_RAYTRACING_GEOMETRY_TYPE_TRIANGLES) continue;
        const auto& t = g->Triangles;
        if (!t.VertexBuffer.StartAddress || t.VertexCount == 0) return which + " has no vertices";
        if (t.VertexFormat == DXGI_FORMAT_UNKNOWN) return which + " has no vertex format";
        if (t.IndexFormat != DXGI_FORMAT_UNKNOWN && (!t.IndexBuffer || t.IndexCount == 0))
            return which + " has an index format but no indices";
    }
    return {};
}

// Whether every record of a table starts with an identifier of `kind` (or,
// where the platform allows it, with zeros: no shader).
bool records_valid(const standin_state_object& state, const D3D12_GPU_VIRTUAL_ADDRESS_RANGE_AND_STRIDE& table,
                   const std::string& kind, bool zero_allowed) {
    if (!table.StartAddress || table.SizeInBytes < D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES) return true;
    const UINT64 stride = table.StrideInBytes ? table.StrideInBytes : table.SizeInBytes;
    for (UINT64 offset = 0; offset + D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES <= table.SizeInBytes; offset += stride) {
        const gpu_address_target target = resolve_gpu_address(table.StartAddress + offset);
        std::byte* bytes = resource_bytes(target.resource);
        if (!bytes || target.offset + D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES > resource_byte_size(target.resource))
            return false;
        const auto* record = reinterpret_cast<const std::uint8_t*>(bytes + target.offset);
        const bool zero =
            std::all_of(record, record + D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES, [](std::uint8_t b) { return b == 0; });
        if (!(zero && zero_allowed) && !state.is_identifier_of(record, kind)) return false;
    }
    return true;
}

}  // namespace

void standin_command_list::SetPipelineState1(ID3D12StateObject* state_object) {
    state_object_ = state_object;
    record(list_call("SetPipelineState1", pointer_text(state_object)));
}

void standin_command_list::BuildRaytracingAccelerationStructure(
    const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC* desc, UINT postbuild_info_count,
    const D3D12_RAYTRACING_ACCELERATION_STRUCTURE_POSTBUILD_INFO_DESC*) {
    count_raytracing(&raytracing_statistics::acceleration_structure_builds);
    if (!desc) {
        count_raytracing(&raytracing_statistics::invalid_acceleration_structure_builds);
        record(list_call("BuildRaytracingAccelerationStructure", "null") + " invalid: no description");
        return;
    }
    const std::string fault = build_fault(*desc);
    if (!fault.empty()) count_raytracing(&raytracing_statistics::invalid_acceleration_structure_builds);
    std::string arguments = std::to_string(desc->Inputs.Type) + ", " + std::to_string(desc->Inputs.Flags) + ", " +
                            std::to_string(desc->Inputs.NumDescs) + ", " +
                            address_text(desc->DestAccelerationStructureData) + ", " +
                            address_text(desc->SourceAccelerationStructureData) + ", " +
                            address_text(desc->ScratchAccelerationStructureData) + ", " +
                            std::to_string(postbuild_info_count);
    if (desc->Inputs.Type == D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL)
        for (UINT i = 0; i < desc->Inputs.NumDescs; ++i)
            if (const auto* g = geometry_at(desc->Inputs, i)) arguments += ", " + geometry_text(*g);
    record(list_call("BuildRaytracingAccelerationStructure", arguments) +
           (fault.empty() ? "" : " invalid: " + fault));
}

std::string standin_command_list::dispatch_rays_fault(const D3D12_DISPATCH_RAYS_DESC& desc) const {
    auto* state = dynamic_cast<standin_state_object*>(state_object_);
    if (!state) return "no ray-tracing pipeline state";
    if (state->global_root_signature() && state->global_root_signature() != compute_root_)
        return "the compute root signature is not the pipeline's global root signature";
    const auto& generation = desc.RayGenerationShaderRecord;
    if (!generation.StartAddress || generation.SizeInBytes < D3D12_SHADER_IDENTIFIER_SIZE_IN_BYTES)
        return "no ray-generation record";
    if (generation.StartAddress % D3D12_RAYTRACING_SHADER_TABLE_BYTE_ALIGNMENT)
        return "ray-generation record not aligned";
    const std::pair<const char*, const D3D12_GPU_VIRTUAL_ADDRESS_RANGE_AND_STRIDE*> tables[] = {
        {"miss", &desc.MissShaderTable}, {"hit-group", &desc.HitGroupTable}, {"callable", &desc.CallableShaderTable}};
    for (const auto& [name, table] : tables) {
        if (!table->StartAddress) continue;
        if (table->StartAddress % D3D12_RAYTRACING_SHADER_TABLE_BYTE_ALIGNMENT ||
            table->StrideInBytes % D3D12_RAYTRACING_SHADER_RECORD_BYTE_ALIGNMENT)
            return std::string(name) + " table not aligned";
    }
    return {};
}

void standin_command_list::DispatchRays(const D3D12_DISPATCH_RAYS_DESC* desc) {
    count_raytracing(&raytracing_statistics::ray_dispatches);
    if (!desc) {
        count_raytracing(&raytracing_statistics::invalid_ray_dispatches);
        record(list_call("DispatchRays", "null") + " invalid: no description");
        return;
    }
    const std::string fault = dispatch_rays_fault(*desc);
    const D3D12_GPU_VIRTUAL_ADDRESS_RANGE_AND_STRIDE generation{desc->RayGenerationShaderRecord.StartAddress,
                                                                desc->RayGenerationShaderRecord.SizeInBytes, 0};
    const std::string arguments = range_text(generation) + ", " + range_text(desc->MissShaderTable) + ", " +
                                  range_text(desc->HitGroupTable) + ", " + range_text(desc->CallableShaderTable) +
                                  ", " + std::to_string(desc->Width) + ", " + std::to_string(desc->Height) + ", " +
                                  std::to_string(desc->Depth);
    if (!fault.empty()) {
        count_raytracing(&raytracing_statistics::invalid_ray_dispatches);
        record(list_call("DispatchRays", arguments) + " invalid: " + fault);
        return;
    }
    // The tables are usually written after recording, so their records are
    // read when the list runs; the state object must live until then, as
    // on the platform, and a reference makes a mistake there harmless.
    auto* state = dynamic_cast<standin_state_object*>(state_object_);
    state->AddRef();
    std::shared_ptr<standin_state_object> held(state, [](standin_state_object* s) { s->Release(); });
    const D3D12_DISPATCH_RAYS_DESC d = *desc;
    record(list_call("DispatchRays", arguments), [held, d, generation] {
        const bool valid = records_valid(*held, generation, "raygeneration", false) &&
                           records_valid(*held, d.MissShaderTable, "miss", true) &&
                           records_valid(*held, d.HitGroupTable, "hitgroup", true) &&
                           records_valid(*held, d.CallableShaderTable, "callable", true);
        if (!valid) count_raytracing(&raytracing_statistics::invalid_shader_records);
    });
}

void standin_device::GetRaytracingAccelerationStructurePrebuildInfo(
    const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS* inputs,
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO* info) {
    if (!info) return;
    *info = {};
    if (!inputs) return;
    UINT64 primitives = 0;
    if (inputs->Type == D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL) {
        primitives = inputs->NumDescs;
    } else {
        for (UINT i = 0; i < inputs->NumDescs; ++i) {
            const D3D12_RAYTRACING_GEOMETRY_DESC* g =
                inputs->DescsLayout == D3D12_ELEMENTS_LAYOUT_ARRAY
                    ? (inputs->pGeometryDescs ? &inputs->pGeometryDescs[i] : nullptr)
                    : (inputs->ppGeometryDescs ? inputs->ppGeometryDescs[i] : nullptr);
            if (!g) continue;
            primitives += g->Type == D3D12_RAYTRACING_GEOMETRY_TYPE_TRIANGLES
                              ? (g->Triangles.IndexCount ? g->Triangles.IndexCount : g->Triangles.VertexCount) / 3
                              : g->AABBs.AABBCount;
        }
    }
    info->ResultDataMaxSizeInBytes = primitives * 64 + 256;
    info->ScratchDataSizeInBytes = (info->ResultDataMaxSizeInBytes / 2 + 255) / 256 * 256;
    info->UpdateScratchDataSizeInBytes = info->ScratchDataSizeInBytes;
    trace_call("ID3D12Device5::GetRaytracingAccelerationStructurePrebuildInfo(type " + std::to_string(inputs->Type) +
               ", " + std::to_string(inputs->NumDescs) + " descriptions)");
}

}  // namespace platform::d3d12
