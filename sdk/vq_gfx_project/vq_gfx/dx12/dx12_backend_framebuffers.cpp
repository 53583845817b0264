// Framebuffer blueprints, framebuffers and graphics pipelines of the
// Direct3D 12 backend.
#include <string>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx12_backend.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_table_entry.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_pipeline_state.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {
namespace {

// The transitions around the pass for one attachment.
void add_transitions(dx_framebuffer& f, ID3D12Resource* resource, const attachment_output& attachment) {
    const D3D12_RESOURCE_STATES initial = native_resource_state(attachment.initial_state);
    const D3D12_RESOURCE_STATES pass = native_resource_state(attachment.pass_state);
    const D3D12_RESOURCE_STATES final_state = native_resource_state(attachment.final_state);
    if (initial != pass) f.begin_transitions[f.begin_count++] = transition(resource, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES, initial, pass);
    if (pass != final_state) f.end_transitions[f.end_count++] = transition(resource, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES, pass, final_state);
}

bool array_view(const attachment_view& view) { return view.layer_count > 1 || view.first_layer != 0; }

}  // namespace

framebuffer_blueprint_handle dx12_backend::create_framebuffer_blueprint(const pipeline_outputs& outputs) {
    if (outputs.color_attachments.size() > max_color_attachments)
        VQ_GFX_THROW_ERROR("colour attachments <= max_color_attachments",
                           "A framebuffer blueprint has at most 8 colour attachments");
    m_framebuffer_blueprints.push_back(outputs);
    return framebuffer_blueprint_handle(m_framebuffer_blueprints.size() - 1);
}

const pipeline_outputs& dx12_backend::framebuffer_blueprint(framebuffer_blueprint_handle blueprint) const {
    return table_entry(m_framebuffer_blueprints, blueprint.value, "Invalid framebuffer blueprint handle");
}

framebuffer_handle dx12_backend::create_framebuffer(const framebuffer_desc& desc) {
    const pipeline_outputs& blueprint = framebuffer_blueprint(desc.blueprint);
    const std::size_t colors = blueprint.color_attachments.size();
    if (desc.color_textures.size() != colors || desc.color_views.size() < colors || desc.clear_colors.size() < colors)
        VQ_GFX_THROW_ERROR("one texture, view and clear colour per colour attachment",
                           "The framebuffer does not match its blueprint's colour attachments");
    dx_framebuffer f;
    f.no_bind = blueprint.no_bind;
    f.color_count = static_cast<std::uint32_t>(colors);
    dx_descriptor_heap& targets = heap(heap_kind::render_targets);
    f.render_target_increment = targets.increment();
    if (colors != 0) f.first_render_target = targets.static_cpu_handle(targets.allocate_static(f.color_count));
    for (std::size_t i = 0; i < colors; ++i) {
        const attachment_output& attachment = blueprint.color_attachments[i];
        const attachment_view& view = desc.color_views[i];
        ID3D12Resource* resource = native(desc.color_textures[i]);
        D3D12_RENDER_TARGET_VIEW_DESC rtv{};
        rtv.Format = native_format(attachment.format);
        if (array_view(view)) {
            rtv.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2DARRAY;
            rtv.Texture2DArray = {view.mip, view.first_layer, view.layer_count, 0};
        } else {
            rtv.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2D;
            rtv.Texture2D = {view.mip, 0};
        }
        m_default_device.native->CreateRenderTargetView(
            resource, &rtv, {f.first_render_target.ptr + i * SIZE_T{f.render_target_increment}});
        f.clear[i] = attachment.load_operation == load_operation_clear;
        f.clear_colors[i] = desc.clear_colors[i];
        add_transitions(f, resource, attachment);
    }
    if (!desc.depth_texture.is_none()) {
        const attachment_output& attachment = blueprint.depth_attachment;
        dx_descriptor_heap& depth = heap(heap_kind::depth_stencil);
        f.has_depth = true;
        f.depth_stencil = depth.static_cpu_handle(depth.allocate_static(1));
        ID3D12Resource* resource = native(desc.depth_texture);
        D3D12_DEPTH_STENCIL_VIEW_DESC dsv{};
        dsv.Format = native_format(attachment.format);
        dsv.Flags = D3D12_DSV_FLAG_NONE;
        if (array_view(desc.depth_view)) {
            dsv.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2DARRAY;
            dsv.Texture2DArray = {desc.depth_view.mip, desc.depth_view.first_layer, desc.depth_view.layer_count};
        } else {
            dsv.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2D;
            dsv.Texture2D = {desc.depth_view.mip};
        }
        m_default_device.native->CreateDepthStencilView(resource, &dsv, f.depth_stencil);
        f.clear_depth_on_load = attachment.load_operation == load_operation_clear;
        f.clear_depth = desc.clear_depth;
        f.clear_stencil = desc.clear_stencil;
        add_transitions(f, resource, attachment);
    }
    check_debug_messages();
    m_framebuffers.push_back(f);
    return framebuffer_handle(m_framebuffers.size() - 1);
}

const dx_framebuffer& dx12_backend::framebuffer(framebuffer_handle framebuffer) const {
    return table_entry(m_framebuffers, framebuffer.value, "Invalid framebuffer handle");
}

graphics_pipeline_handle dx12_backend::create_graphics_pipeline(const graphics_pipeline_state_desc& desc,
                                                                binding_layout_handle layout,
                                                                framebuffer_blueprint_handle blueprint_handle) {
    const pipeline_outputs& blueprint = framebuffer_blueprint(blueprint_handle);
    const std::vector<D3D12_INPUT_ELEMENT_DESC> elements = native_input_layout(desc);
    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc_with_target_formats{};
    desc_with_target_formats.pRootSignature = binding_layout(layout).root_signature();
    D3D12_SHADER_BYTECODE* stages[5] = {&desc_with_target_formats.VS, &desc_with_target_formats.HS,
                                        &desc_with_target_formats.DS, &desc_with_target_formats.GS,
                                        &desc_with_target_formats.PS};
    for (std::size_t i = 0; i < 5; ++i) {
        const shader_bytecode& code = bytecode(shader_handle(desc.shaders[i]));
        *stages[i] = {code.size() ? code.pointer() : nullptr, code.size()};
    }
    desc_with_target_formats.BlendState = native_blend_state(desc.blend);
    desc_with_target_formats.SampleMask = 0xFFFFFFFFu;
    desc_with_target_formats.RasterizerState = native_rasterizer_state(desc.rasterizer);
    desc_with_target_formats.DepthStencilState = native_depth_stencil_state(desc.depth);
    desc_with_target_formats.InputLayout = {elements.data(), static_cast<UINT>(elements.size())};
    desc_with_target_formats.IBStripCutValue = D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED;
    desc_with_target_formats.PrimitiveTopologyType = native_primitive_topology_type(desc.topology);
    desc_with_target_formats.NumRenderTargets = static_cast<UINT>(blueprint.color_attachments.size());
    for (std::size_t i = 0; i < blueprint.color_attachments.size(); ++i)
        desc_with_target_formats.RTVFormats[i] = native_format(blueprint.color_attachments[i].format);
    desc_with_target_formats.DSVFormat = pipeline_depth_format(desc.depth, blueprint);
    desc_with_target_formats.SampleDesc = {1, 0};
    desc_with_target_formats.NodeMask = 0;

    dx_graphics_pipeline pipeline;
    pipeline.layout = layout;
    pipeline.topology = native_primitive_topology(desc.topology);
    for (std::size_t i = 0; i < desc.vertex_buffers.size(); ++i) pipeline.strides[i] = desc.vertex_buffers[i].stride;
    VQ_GFX_CHECK_HRESULT(m_default_device.native->CreateGraphicsPipelineState( &desc_with_target_formats, IID_PPV_ARGS(pipeline.native.receive())));
    check_debug_messages();
    m_graphics_pipelines.push_back(std::move(pipeline));
    return graphics_pipeline_handle(m_graphics_pipelines.size() - 1);
}

const dx_graphics_pipeline& dx12_backend::graphics_pipeline(graphics_pipeline_handle pipeline) const {
    return table_entry(m_graphics_pipelines, pipeline.value, "Invalid graphics pipeline handle");
}

}  // namespace vq_gfx::dx12

namespace vq_gfx::dx12 {

multipass_blueprint_handle dx12_backend::create_multipass_blueprint(const multipass_blueprint_desc& desc) {
    if (desc.attachments.size() > max_multipass_attachments || desc.subpasses.size() > max_subpasses)
        VQ_GFX_THROW_ERROR("attachments <= 10 && subpasses <= 4",
                           "A multipass render pass has at most 10 attachments and 4 subpasses");
    dx_multipass_blueprint blueprint{desc, {}};
    auto entry = [&](std::uint32_t index, resource_state pass_state) {
        if (index >= desc.attachments.size())
            VQ_GFX_THROW_ERROR("reference < attachments", "A subpass references an attachment the pass lacks");
        const multipass_attachment& a = desc.attachments[index];
        return attachment_output{a.format, a.load_operation, a.reserved, a.initial_state, pass_state, a.final_state, 0};
    };
    for (const subpass_desc& subpass : desc.subpasses) {
        pipeline_outputs outputs;
        for (const attachment_reference& r : subpass.color_references)
            outputs.color_attachments.push_back(entry(r.attachment, r.state));
        if (subpass.depth_attachment != -1)
            outputs.depth_attachment =
                entry(static_cast<std::uint32_t>(subpass.depth_attachment), subpass.depth_state);
        blueprint.subpass_blueprints.push_back(create_framebuffer_blueprint(outputs));
    }
    m_multipass_blueprints.push_back(std::move(blueprint));
    return m_multipass_blueprints.size() - 1;
}

const dx_multipass_blueprint& dx12_backend::multipass_blueprint(multipass_blueprint_handle blueprint) const {
    return table_entry(m_multipass_blueprints, blueprint, "Invalid multipass blueprint handle");
}

multipass_framebuffer_handle dx12_backend::create_multipass_framebuffer(const multipass_framebuffer_desc& desc) {
    const dx_multipass_blueprint& blueprint = multipass_blueprint(desc.blueprint);
    const std::size_t attachments = blueprint.desc.attachments.size();
    if (desc.textures.size() < attachments || desc.views.size() < attachments)
        VQ_GFX_THROW_ERROR("a texture and view per attachment",
                           "The multipass framebuffer does not match its blueprint's attachments");
    std::vector<framebuffer_handle> framebuffers;
    for (std::size_t s = 0; s < blueprint.desc.subpasses.size(); ++s) {
        const subpass_desc& subpass = blueprint.desc.subpasses[s];
        framebuffer_desc f;
        f.blueprint = blueprint.subpass_blueprints[s];
        for (const attachment_reference& r : subpass.color_references) {
            f.color_textures.push_back(desc.textures[r.attachment]);
            f.color_views.push_back(desc.views[r.attachment]);
            f.clear_colors.push_back(r.attachment < desc.clear_colors.size() ? desc.clear_colors[r.attachment]
                                                                             : std::array<float, 4>{});
        }
        if (subpass.depth_attachment != -1) {
            f.depth_texture = desc.textures[static_cast<std::size_t>(subpass.depth_attachment)];
            f.depth_view = desc.views[static_cast<std::size_t>(subpass.depth_attachment)];
            f.clear_depth = desc.clear_depth;
            f.clear_stencil = desc.clear_stencil;
        }
        framebuffers.push_back(create_framebuffer(f));
    }
    m_multipass_framebuffers.push_back(std::move(framebuffers));
    return m_multipass_framebuffers.size() - 1;
}

const std::vector<framebuffer_handle>& dx12_backend::multipass_framebuffer(
    multipass_framebuffer_handle framebuffer) const {
    return table_entry(m_multipass_framebuffers, framebuffer, "Invalid multipass framebuffer handle");
}

framebuffer_blueprint_handle dx12_backend::subpass_blueprint(multipass_blueprint_handle blueprint,
                                                            std::uint32_t subpass) const {
    const dx_multipass_blueprint& b = multipass_blueprint(blueprint);
    return table_entry(b.subpass_blueprints, subpass, "The multipass render pass has no such subpass");
}

graphics_pipeline_handle dx12_backend::create_graphics_pipeline(const graphics_pipeline_state_desc& desc,
                                                                binding_layout_handle layout,
                                                                multipass_blueprint_handle blueprint,
                                                                std::uint32_t subpass) {
    return create_graphics_pipeline(desc, layout, subpass_blueprint(blueprint, subpass));
}

}  // namespace vq_gfx::dx12

namespace vq_gfx::dx12 {

mesh_shading_pipeline_handle dx12_backend::create_mesh_shading_pipeline(const mesh_shading_pipeline_state_desc& desc,
                                                                        binding_layout_handle layout,
                                                                        framebuffer_blueprint_handle blueprint) {
    auto code = [&](std::uint64_t shader) {
        const shader_bytecode& b = bytecode(shader_handle(shader));
        return D3D12_SHADER_BYTECODE{b.size() ? b.pointer() : nullptr, b.size()};
    };
    pipeline_state_stream stream = mesh_shading_pipeline_stream(
        binding_layout(layout).root_signature(), code(desc.amplification_shader), code(desc.mesh_shader),
        code(desc.pixel_shader), desc, framebuffer_blueprint(blueprint));
    const D3D12_PIPELINE_STATE_STREAM_DESC stream_desc = stream.desc();
    if (!m_default_device.native2)
        VQ_GFX_THROW_ERROR("m_default_device.native2", "The device cannot make mesh-shading pipelines");
    dx_mesh_shading_pipeline pipeline{layout, {}};
    VQ_GFX_CHECK_HRESULT(m_default_device.native2->CreatePipelineState( &stream_desc, IID_PPV_ARGS(pipeline.native.receive())));
    m_mesh_shading_pipelines.push_back(std::move(pipeline));
    return mesh_shading_pipeline_handle(m_mesh_shading_pipelines.size() - 1);
}

mesh_shading_pipeline_handle dx12_backend::create_mesh_shading_pipeline(const mesh_shading_pipeline_state_desc& desc,
                                                                        binding_layout_handle layout,
                                                                        multipass_blueprint_handle blueprint,
                                                                        std::uint32_t subpass) {
    return create_mesh_shading_pipeline(desc, layout, subpass_blueprint(blueprint, subpass));
}

const dx_mesh_shading_pipeline& dx12_backend::mesh_shading_pipeline(mesh_shading_pipeline_handle pipeline) const {
    return table_entry(m_mesh_shading_pipelines, pipeline.value, "Invalid mesh-shading pipeline handle");
}

}  // namespace vq_gfx::dx12
