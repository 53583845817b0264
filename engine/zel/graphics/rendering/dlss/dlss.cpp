#include "engine/zel/graphics/rendering/dlss/dlss.hpp"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/zel/dx/dx_command_list.hpp"
#include "engine/zel/dx/dx_device.hpp"
#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/rendering/rendering_options.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace zel::graphics::rendering {
namespace {

constexpr std::uint32_t sdk_version = 0x13;
// Pixel plus non-pixel shader resource.
constexpr auto shader_resource_states = static_cast<D3D12_RESOURCE_STATES>(0xC0);

ID3D12Resource* native_of(const texture* t, std::size_t node) {
    if (!t || node >= t->native().size()) return nullptr;
    return static_cast<ID3D12Resource*>(t->native().afr_data(node));
}

ID3D12Resource* create_committed(ID3D12Device* device, D3D12_HEAP_TYPE heap_type, std::uint32_t node,
                                 std::uint32_t visible_mask, const D3D12_RESOURCE_DESC& desc,
                                 D3D12_RESOURCE_STATES state) {
    D3D12_HEAP_PROPERTIES heap{};
    heap.Type = heap_type;
    heap.CreationNodeMask = 1u << node;
    heap.VisibleNodeMask = visible_mask;
    ID3D12Resource* resource = nullptr;
    if (FAILED(device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, state, nullptr,
                                               IID_PPV_ARGS(&resource))))
        return nullptr;
    return resource;
}

D3D12_RESOURCE_DESC buffer_desc(std::uint64_t width) {
    D3D12_RESOURCE_DESC d{};
    d.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
    d.Alignment = 65536;
    d.Width = width;
    d.Height = 1;
    d.DepthOrArraySize = 1;
    d.MipLevels = 1;
    d.Format = DXGI_FORMAT_UNKNOWN;
    d.SampleDesc.Count = 1;
    d.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    d.Flags = D3D12_RESOURCE_FLAG_NONE;
    return d;
}

void transition(ID3D12GraphicsCommandList* list, ID3D12Resource* resource, D3D12_RESOURCE_STATES from,
                D3D12_RESOURCE_STATES to) {
    D3D12_RESOURCE_BARRIER b{};
    b.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    b.Transition.pResource = resource;
    b.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
    b.Transition.StateBefore = from;
    b.Transition.StateAfter = to;
    list->ResourceBarrier(1, &b);
}

void uav_barrier(ID3D12GraphicsCommandList* list, ID3D12Resource* resource) {
    D3D12_RESOURCE_BARRIER b{};
    b.Type = D3D12_RESOURCE_BARRIER_TYPE_UAV;
    b.UAV.pResource = resource;
    list->ResourceBarrier(1, &b);
}

}  // namespace

float radical_inverse(std::uint32_t index, std::uint32_t base) {
    double result = 0.0;
    double fraction = 1.0 / base;
    while (index > 0) {
        result += (index % base) * fraction;
        index /= base;
        fraction /= base;
    }
    return static_cast<float>(result);
}

std::array<float, 2> dlss_jitter(std::uint64_t frame_index, std::int32_t phase_count, float scale) {
    const std::uint64_t phases = phase_count < 1 ? 1 : static_cast<std::uint64_t>(phase_count);
    const auto k = static_cast<std::uint32_t>(frame_index % phases);
    return {(0.5f - radical_inverse(k, 2)) * scale, (radical_inverse(k, 3) - 0.5f) * scale};
}

dlss::dlss(zel::globals& services) {
    auto* device = services.get<graphics::device>();
    if (!device) throw std::logic_error("The upscaling service needs a device in the globals");
    device_ = dynamic_cast<dx::dx_device*>(device);
    if (!device_) throw std::logic_error("The upscaling service runs on the Direct3D 12 device");
    available_ = set_up();
    if (!available_) release_resources();
}

bool dlss::set_up() {
    ID3D12Device5* native = device_->native();
    if (NVSDK_NGX_D3D12_Init(DLSS_APPLICATION_ID, L"./", native, nullptr, sdk_version) != NVSDK_NGX_Result_Success)
        return false;
    initialised_ = true;
    if (NVSDK_NGX_D3D12_GetParameters(&parameters_) != NVSDK_NGX_Result_Success) return false;

    unsigned int needs_update = 0;
    int major = 0, minor = 0;
    if (NVSDK_NGX_Parameter_GetUI(parameters_, "SuperSampling.NeedsUpdatedDriver", &needs_update) !=
            NVSDK_NGX_Result_Success ||
        NVSDK_NGX_Parameter_GetI(parameters_, "SuperSampling.MinDriverVersionMajor", &major) !=
            NVSDK_NGX_Result_Success ||
        NVSDK_NGX_Parameter_GetI(parameters_, "SuperSampling.MinDriverVersionMinor", &minor) !=
            NVSDK_NGX_Result_Success ||
        needs_update != 0)
        return false;

    unsigned int supported = 0;  // an unread value counts as 0
    NVSDK_NGX_Parameter_GetUI(parameters_, "SuperSampling.Available", &supported);
    if (supported == 0) return false;

    NVSDK_NGX_Parameter_SetUI(parameters_, "Hint.UseFireflySwatter", 1);
    NVSDK_NGX_Parameter_SetUI(parameters_, "Hint.UseFolding", 1);

    std::size_t scratch = 0;
    if (NVSDK_NGX_D3D12_GetScratchBufferSize(NVSDK_NGX_Feature_SuperSampling, parameters_, &scratch) !=
        NVSDK_NGX_Result_Success)
        return false;
    scratch_size_ = scratch;

    // The per-node slots hold four nodes; a larger device would write past
    // them, so it stays without upscaling.
    const UINT nodes = native->GetNodeCount();
    if (nodes < 1 || nodes > afr_state::max_node_count) return false;
    node_count_ = static_cast<std::int32_t>(nodes);
    const std::uint32_t visible = (1u << nodes) - 1;

    for (std::uint32_t i = 0; i < nodes; ++i) {
        if (scratch_size_ == 0) continue;
        slots_[i].scratch = create_committed(native, D3D12_HEAP_TYPE_UPLOAD, i, visible, buffer_desc(scratch_size_),
                                             D3D12_RESOURCE_STATE_GENERIC_READ);
        if (!slots_[i].scratch) return false;
    }
    for (std::uint32_t i = 0; i < nodes; ++i) {
        D3D12_RESOURCE_DESC t{};
        t.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
        t.Width = 1;
        t.Height = 1;
        t.DepthOrArraySize = 1;
        t.MipLevels = 1;
        t.Format = DXGI_FORMAT_R32_FLOAT;
        t.SampleDesc.Count = 1;
        t.Layout = D3D12_TEXTURE_LAYOUT_UNKNOWN;
        t.Flags = D3D12_RESOURCE_FLAG_NONE;
        slots_[i].exposure = create_committed(native, D3D12_HEAP_TYPE_DEFAULT, i, visible, t, shader_resource_states);
        if (!slots_[i].exposure) return false;
        D3D12_RESOURCE_DESC upload = buffer_desc(4);
        upload.Alignment = 0;
        slots_[i].exposure_upload =
            create_committed(native, D3D12_HEAP_TYPE_UPLOAD, i, visible, upload, D3D12_RESOURCE_STATE_GENERIC_READ);
        if (!slots_[i].exposure_upload) return false;
        D3D12_RANGE nothing_read{0, 0};
        if (FAILED(slots_[i].exposure_upload->Map(0, &nothing_read, &slots_[i].exposure_address))) return false;
    }
    return true;
}

void dlss::release_resources() {
    for (node_slot& slot : slots_) {
        if (slot.scratch) slot.scratch->Release();
        if (slot.exposure_upload) slot.exposure_upload->Release();
        if (slot.exposure) slot.exposure->Release();
        slot.scratch = slot.exposure = slot.exposure_upload = nullptr;
        slot.exposure_address = nullptr;
    }
}

dlss::~dlss() {
    bool shut_down = initialised_;
    for (node_slot& slot : slots_) {
        if (slot.feature && NVSDK_NGX_D3D12_ReleaseFeature(slot.feature) != NVSDK_NGX_Result_Success)
            shut_down = false;  // the runtime is left as it is
        slot.feature = nullptr;
    }
    release_resources();
    if (shut_down) NVSDK_NGX_D3D12_Shutdown();
}

void dlss::apply_optimal_settings(rendering_options& options) {
    options.output_resolution = options.render_resolution;
    if (!parameters_) return;
    void* function = nullptr;
    NVSDK_NGX_Parameter_GetVoidPointer(parameters_, "DLSSOptimalSettingsCallback", &function);
    if (!function) return;
    const auto callback = reinterpret_cast<PFN_NVSDK_NGX_DLSS_GetOptimalSettingsCallback>(function);

    const auto output_width = static_cast<unsigned int>(options.output_resolution.width);
    const auto output_height = static_cast<unsigned int>(options.output_resolution.height);
    NVSDK_NGX_Parameter_SetUI(parameters_, "Width", output_width);
    NVSDK_NGX_Parameter_SetUI(parameters_, "Height", output_height);
    NVSDK_NGX_Parameter_SetI(parameters_, "PerfQualityValue", options.dlss_mode);
    NVSDK_NGX_Parameter_SetI(parameters_, "RTXValue", 0);
    const NVSDK_NGX_Result result = callback(parameters_);
    if (NVSDK_NGX_FAILED(result)) return;

    unsigned int width = 0, height = 0;
    NVSDK_NGX_Parameter_GetUI(parameters_, "OutWidth", &width);
    NVSDK_NGX_Parameter_GetUI(parameters_, "OutHeight", &height);
    // A render size of 0 would leave nothing to render and divide the
    // jitter and sample counts derived from it; the old size stays.
    if (width > 0 && height > 0) {
        options.render_resolution.width = static_cast<std::int32_t>(width);
        options.render_resolution.height = static_cast<std::int32_t>(height);
    }
    unsigned int ignored = 0;
    NVSDK_NGX_Parameter_GetUI(parameters_, "DLSS.Get.Dynamic.Max.Render.Width", &ignored);
    NVSDK_NGX_Parameter_GetUI(parameters_, "DLSS.Get.Dynamic.Max.Render.Height", &ignored);
    NVSDK_NGX_Parameter_GetUI(parameters_, "DLSS.Get.Dynamic.Min.Render.Width", &ignored);
    NVSDK_NGX_Parameter_GetUI(parameters_, "DLSS.Get.Dynamic.Min.Render.Height", &ignored);
    NVSDK_NGX_Parameter_GetF(parameters_, "Sharpness", &options.dlss_sharpness);

    if (result == NVSDK_NGX_Result_Success) {
        // Written so that NaN also becomes the lower bound.
        if (!(options.dlss_sharpness >= 0.01f)) options.dlss_sharpness = 0.01f;
        if (options.dlss_sharpness > 1.0f) options.dlss_sharpness = 1.0f;
    }
}

void dlss::evaluate(const dlss_task_context& context, const view* current_view, const rendering_options& options,
                    const dlss_render_targets& targets, std::uint64_t frame_index) {
    // A service whose set-up failed has no feature slots to read.
    if (!available_) return;
    const std::int32_t n = context.afr.resolve(context.node_index);
    if (n < 0 || n >= node_count_) return;
    const auto node = static_cast<std::size_t>(n);
    auto* engine_list = dynamic_cast<dx::dx_command_list*>(&context.list);
    if (!engine_list) return;
    ID3D12GraphicsCommandList4* list = engine_list->native();

    for (std::int32_t i = 0; i < node_count_; ++i) {
        node_slot& slot = slots_[static_cast<std::size_t>(i)];
        transition(list, slot.exposure, shader_resource_states, D3D12_RESOURCE_STATE_COPY_DEST);
        std::memcpy(slot.exposure_address, &exposure_, sizeof exposure_);
        D3D12_TEXTURE_COPY_LOCATION to{};
        to.pResource = slot.exposure;
        to.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        to.SubresourceIndex = 0;
        D3D12_TEXTURE_COPY_LOCATION from{};
        from.pResource = slot.exposure_upload;
        from.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
        from.PlacedFootprint.Offset = 0;
        from.PlacedFootprint.Footprint.Format = DXGI_FORMAT_R32_FLOAT;
        from.PlacedFootprint.Footprint.Width = 1;
        from.PlacedFootprint.Footprint.Height = 1;
        from.PlacedFootprint.Footprint.Depth = 1;
        from.PlacedFootprint.Footprint.RowPitch = 256;
        list->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
        transition(list, slot.exposure, D3D12_RESOURCE_STATE_COPY_DEST, shader_resource_states);
    }

    node_slot& slot = slots_[node];
    if (!slot.feature) {
        NVSDK_NGX_Parameter_SetI(parameters_, "CreationNodeMask", 1 << n);
        NVSDK_NGX_Parameter_SetI(parameters_, "VisibilityNodeMask", (1 << node_count_) - 1);
        NVSDK_NGX_Parameter_SetUI(parameters_, "Width", static_cast<unsigned int>(options.render_resolution.width));
        NVSDK_NGX_Parameter_SetUI(parameters_, "Height", static_cast<unsigned int>(options.render_resolution.height));
        NVSDK_NGX_Parameter_SetUI(parameters_, "OutWidth", static_cast<unsigned int>(options.output_resolution.width));
        NVSDK_NGX_Parameter_SetUI(parameters_, "OutHeight",
                                  static_cast<unsigned int>(options.output_resolution.height));
        NVSDK_NGX_Parameter_SetI(parameters_, "PerfQualityValue", options.dlss_mode);
        NVSDK_NGX_Parameter_SetI(parameters_, "DLSS.Feature.Create.Flags", 27);
        NVSDK_NGX_Parameter_SetF(parameters_, "Depth.Scale.Factor", 1.0f);
        NVSDK_NGX_Parameter_SetI(parameters_, "DLSS.Enable.Output.Subrects", 0);
        NVSDK_NGX_Handle* created = nullptr;
        if (NVSDK_NGX_D3D12_CreateFeature(list, NVSDK_NGX_Feature_SuperSampling, parameters_, &created) !=
            NVSDK_NGX_Result_Success)
            return;
        slot.feature = created;
    }

    dlss_evaluation_inputs inputs;
    inputs.colour = native_of(targets.colour[node], node);
    inputs.depth = native_of(targets.depth[node], node);
    inputs.motion_vectors = options.dlss_motion_vectors ? native_of(targets.motion_vectors[node], node) : nullptr;
    inputs.output = native_of(targets.output[node], node);
    inputs.exposure = slot.exposure;

    uav_barrier(list, inputs.output);

    const std::array<float, 2> jitter = dlss_jitter(frame_index, options.taa_sample_count, options.jitter_scale);
    inputs.jitter_x = jitter[0];
    inputs.jitter_y = jitter[1];
    inputs.reset = current_view != last_view_;
    last_view_ = current_view;
    inputs.sharpness = options.dlss_sharpness;
    inputs.render_width = options.render_resolution.width;
    inputs.render_height = options.render_resolution.height;

    if (evaluate_feature(list, slot.feature, parameters_, inputs) != NVSDK_NGX_Result_Success) return;

    uav_barrier(list, inputs.output);
    ID3D12DescriptorHeap* heaps[] = {device_->resource_heap().native(node), device_->sampler_heap().native(node)};
    list->SetDescriptorHeaps(2, heaps);
}

NVSDK_NGX_Result dlss::evaluate_feature(ID3D12GraphicsCommandList* list, NVSDK_NGX_Handle* feature,
                                        NVSDK_NGX_Parameter* p, const dlss_evaluation_inputs& in) {
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "Color", in.colour);
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "Output", in.output);
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "Depth", in.depth);
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "MotionVectors", in.motion_vectors);
    NVSDK_NGX_Parameter_SetF(p, "Jitter.Offset.X", in.jitter_x);
    NVSDK_NGX_Parameter_SetF(p, "Jitter.Offset.Y", in.jitter_y);
    NVSDK_NGX_Parameter_SetF(p, "Sharpness", in.sharpness);
    NVSDK_NGX_Parameter_SetI(p, "Reset", in.reset ? 1 : 0);
    NVSDK_NGX_Parameter_SetF(p, "MV.Scale.X", -0.5f * static_cast<float>(in.render_width));
    NVSDK_NGX_Parameter_SetF(p, "MV.Scale.Y", 0.5f * static_cast<float>(in.render_height));
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "ExposureTexture", in.exposure);
    NVSDK_NGX_Parameter_SetUI(p, "DLSS.Render.Subrect.Dimensions.Width", static_cast<unsigned int>(in.render_width));
    NVSDK_NGX_Parameter_SetUI(p, "DLSS.Render.Subrect.Dimensions.Height", static_cast<unsigned int>(in.render_height));
    NVSDK_NGX_Parameter_SetF(p, "DLSS.Pre.Exposure", in.pre_exposure == 0.0f ? 1.0f : in.pre_exposure);
    static const char* const subrect_bases[] = {
        "DLSS.Input.Color.Subrect.Base.X",        "DLSS.Input.Color.Subrect.Base.Y",
        "DLSS.Input.Depth.Subrect.Base.X",        "DLSS.Input.Depth.Subrect.Base.Y",
        "DLSS.Input.MV.SubrectBase.X",            "DLSS.Input.MV.SubrectBase.Y",
        "DLSS.Input.Translucency.SubrectBase.X",  "DLSS.Input.Translucency.SubrectBase.Y",
        "DLSS.Output.Subrect.Base.X",             "DLSS.Output.Subrect.Base.Y",
    };
    for (const char* name : subrect_bases) NVSDK_NGX_Parameter_SetUI(p, name, 0);
    NVSDK_NGX_Parameter_SetUI(p, "TonemapperType", 0);
    NVSDK_NGX_Parameter_SetF(p, "FrameTimeDeltaInMsec", 0.0f);
    static const char* const unused_inputs[] = {
        "TransparencyMask", "MotionVectors3D",    "IsParticleMask",        "AnimatedTextureMask",
        "DepthHighRes",     "Position.ViewSpace", "RayTracingHitDistance", "MotionVectorsReflection",
    };
    for (const char* name : unused_inputs) NVSDK_NGX_Parameter_SetD3d12Resource(p, name, nullptr);
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "GBuffer.Albedo", nullptr);
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "GBuffer.Roughness", nullptr);
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "GBuffer.Metallic", nullptr);
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "GBuffer.Specular", nullptr);
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "GBuffer.Subsurface", nullptr);
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "GBuffer.Normals", nullptr);
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "GBuffer.ShadingModelId", nullptr);
    NVSDK_NGX_Parameter_SetD3d12Resource(p, "GBuffer.MaterialId", nullptr);
    for (int i = 0; i < 16; ++i) {
        const std::string name = "GBuffer.Attrib." + std::to_string(i);
        NVSDK_NGX_Parameter_SetD3d12Resource(p, name.c_str(), nullptr);
    }
    return NVSDK_NGX_D3D12_EvaluateFeature_C(list, feature, p, nullptr);
}

}  // namespace zel::graphics::rendering
