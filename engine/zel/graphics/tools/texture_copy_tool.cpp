#include "engine/zel/graphics/tools/texture_copy_tool.hpp"

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/shading_program_builder.hpp"
#include "engine/zel/graphics/unordered_target_table.hpp"

namespace zel::graphics::tools {
namespace {

const char* const copy_source = R"(Texture2D<float3> SourceTexture : register(t0);
RWTexture2D<float3> TargetTexture : register(u0);

[numthreads(16, 16, 1)]
void CopyCS(uint3 p : SV_DispatchThreadID)
{
    TargetTexture[p.xy] = SourceTexture[p.xy];
}
)";

const char* const flip_source = R"(Texture2D<float3> SourceTexture : register(t0);
RWTexture2D<float3> TargetTexture : register(u0);

cbuffer Constants : register(b0)
{
    int EdgeLength;
};

[numthreads(16, 16, 1)]
void FlipCS(uint3 p : SV_DispatchThreadID)
{
    TargetTexture[p.xy] = SourceTexture[uint2(EdgeLength - (int)p.x - 1, p.y)];
}
)";

root_signature_description signature_description() {
    root_signature_description d(3);
    const descriptor_range source{0, 1, 0, 0, 0};
    d.set_descriptor_table(0, 1, &source, 0);
    const descriptor_range target{1, 1, 0, 0, 0};
    d.set_descriptor_table(1, 1, &target, 0);
    d.set_constants(2, 1, 0, 0);
    d.flags = 0;
    return d;
}

std::shared_ptr<pipeline_state> compute_state(device& device, const root_signature& signature,
                                              const shading_program& program, const char* name) {
    compute_pipeline_state_desc desc(name);
    desc.root_signature = &signature;
    desc.program = &program;
    return device.resource_factory().pipeline_state(desc);
}

}  // namespace

std::uint32_t texture_copy_groups(std::int32_t texels) {
    if (texels <= 0) return 0;
    return (static_cast<std::uint32_t>(texels) + texture_copy_tool::group_edge - 1) / texture_copy_tool::group_edge;
}

texture_copy_tool::texture_copy_tool(device& device)
    : signature_(std::make_unique<root_signature>(device, signature_description(), "texture_copy_tool")),
      flip_program_(build_compute_program(device, "texture_copy_tool_flip_x", "FlipCS", flip_source)),
      flip_state_(compute_state(device, *signature_, *flip_program_, "texture_copy_tool_flip_x")),
      copy_program_(build_compute_program(device, "texture_copy_tool_copy", "CopyCS", copy_source)),
      copy_state_(compute_state(device, *signature_, *copy_program_, "texture_copy_tool_copy")) {}

texture_copy_tool::~texture_copy_tool() = default;

void texture_copy_tool::bind(command_list& list, const pipeline_state& state, const resource_table& source,
                             const unordered_target_table& target) const {
    list.set_compute_root_signature(*signature_);
    list.set_pipeline_state(state.native_set());
    list.set_compute_resource_table(0, source.native());
    list.set_compute_unordered_target_table(1, target.native());
}

void texture_copy_tool::copy(command_list& list, const resource_table& source, const unordered_target_table& target,
                             std::int32_t width, std::int32_t height) const {
    bind(list, *copy_state_, source, target);
    list.dispatch(texture_copy_groups(width), texture_copy_groups(height), 1);
}

void texture_copy_tool::copy_flipped_x(command_list& list, const resource_table& source,
                                       const unordered_target_table& target, std::int32_t width,
                                       std::int32_t height) const {
    bind(list, *flip_state_, source, target);
    const std::int32_t edge_length = width;
    list.set_compute_constants(2, 1, &edge_length, 0);
    list.dispatch(texture_copy_groups(width), texture_copy_groups(height), 1);
}

}  // namespace zel::graphics::tools
