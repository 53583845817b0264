#pragma once
// Descriptions the backend interface passes through by reference whose
// content belongs to the pipeline, framebuffer and multipass code of each
// backend; they are defined there.

namespace vq_gfx {

struct graphics_pipeline_state_desc;
struct mesh_shading_pipeline_state_desc;
// The blueprint handle first, then the attachments.
struct framebuffer_desc;
struct multipass_blueprint_desc;
// The blueprint handle first.
struct multipass_framebuffer_desc;

}  // namespace vq_gfx
