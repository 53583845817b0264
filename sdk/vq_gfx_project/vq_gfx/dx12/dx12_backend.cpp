#include "sdk/vq_gfx_project/vq_gfx/dx12/dx12_backend.hpp"

#include <iterator>
#include <stdexcept>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_debug.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_support.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_native_utilities.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/adapter.hpp"
#include "sdk/vq_gfx_project/vq_gfx/dxgi/factory.hpp"
#include "sdk/vq_gfx_project/vq_gfx/write_log.hpp"
#include "sdk/vq_shared/error_report.hpp"
#include "sdk/vq_shared/utf_conversion.hpp"

namespace vq_gfx::dx12 {

namespace {

struct heap_layout {
    D3D12_DESCRIPTOR_HEAP_TYPE type;
    std::uint32_t static_size;
    std::uint32_t ring_size;
    std::uint32_t rings;
    bool shader_visible;
};

// In heap_kind order.
constexpr heap_layout heap_layouts[] = {
    {D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 262144, 131072, 4, true},
    {D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 131072, 0, 0, false},
    {D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 2048, 0, 0, false},
    {D3D12_DESCRIPTOR_HEAP_TYPE_DSV, 1024, 0, 0, false},
    {D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, 256, 448, 4, true},
    {D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, 2048, 0, 0, false},
};

struct signature_layout {
    D3D12_INDIRECT_ARGUMENT_TYPE type;
    UINT stride;
};

// Dispatch, draw, draw indexed and dispatch rays, each one argument.
constexpr signature_layout signature_layouts[] = {
    {D3D12_INDIRECT_ARGUMENT_TYPE_DISPATCH, 12},
    {D3D12_INDIRECT_ARGUMENT_TYPE_DRAW, 16},
    {D3D12_INDIRECT_ARGUMENT_TYPE_DRAW_INDEXED, 20},
    {D3D12_INDIRECT_ARGUMENT_TYPE_DISPATCH_RAYS, 104},
};

}  // namespace

dx12_backend::dx12_backend(const backend_settings& settings, const dxgi::adapter* rendering_adapter,
                           hlsl_shader_compilation_profile profile) {
    m_shader_cache = std::make_unique<shader_cache>(shader_cache::normalize_folder(settings.shader_cache_folder),
                                                    settings.shader_cache_enabled, settings.ignore_shader_cache,
                                                    settings.write_shader_cache_logs);
    m_shader_compiler = std::make_unique<dx_shader_compiler>(
        m_shader_cache.get(), profile, L"", settings.optimize_shaders, settings.shader_debug_info,
        settings.continue_after_shader_failure, settings.shader_compilation_disabled);

    if (!rendering_adapter) {
        m_factory = std::make_unique<dxgi::factory>(settings.skip_outputs, dxgi::gpu_preference::unspecified);
        if (m_factory->adapters().empty()) throw std::runtime_error("No display adapters found");
        rendering_adapter = m_factory->adapters().front().get();
    }

    if (settings.debug_api) {
        vq_platform::com_ptr<ID3D12Debug6> debug;
        VQ_GFX_CHECK_HRESULT_MESSAGE(D3D12GetDebugInterface(IID_PPV_ARGS(debug.receive())),
                                     "Failed to query debug interfaces");
        debug->EnableDebugLayer();
        debug->SetEnableAutoName(TRUE);
        if (settings.debug_api_gpu) {
            debug->SetEnableGPUBasedValidation(TRUE);
            debug->SetEnableSynchronizedCommandQueueValidation(TRUE);
        }
    }

    VQ_GFX_CHECK_HRESULT(D3D12CreateDevice( rendering_adapter->native(), D3D_FEATURE_LEVEL_11_0, IID_PPV_ARGS(m_default_device.native.receive())));
    m_default_device.backend = this;
    // Interfaces the system lacks stay empty.
    m_default_device.native->QueryInterface(IID_PPV_ARGS(m_default_device.native2.receive()));
    m_default_device.native->QueryInterface(IID_PPV_ARGS(m_default_device.native8.receive()));
    ID3D12Device* device = m_default_device.native.get();

    m_max_feature_level = max_supported_d3d12_feature_level(device);
    m_options = supported_d3d12_options(device);
    m_architecture = device_architecture(device);
    m_node_count = device->GetNodeCount();
    m_adapter_desc = rendering_adapter->desc();
    write_log(0, "DX12 backend GPU: " + vq_std::to_utf8(m_adapter_desc.Description));

    m_default_device.throw_on_debug_messages =
        settings.debug_api && settings.debug_error_action == debug_error_action::throw_after_calls;
    if (settings.debug_api) setup_debug_layers(m_default_device, settings);

    for (std::size_t i = 0; i < m_heaps.size(); ++i) {
        const auto& h = heap_layouts[i];
        m_heaps[i] = std::make_unique<dx_descriptor_heap>(device, h.type, h.static_size, h.ring_size, h.rings,
                                                          h.shader_visible);
    }
    m_descriptor_cache = std::make_unique<dx_descriptor_cache>(device, m_default_device.native8.get(),
                                                               heap(heap_kind::cpu_resources),
                                                               heap(heap_kind::cpu_samplers));
    m_default_device.shader_visible_heaps[0] = heap(heap_kind::gpu_resources).native();
    m_default_device.shader_visible_heaps[1] = heap(heap_kind::gpu_samplers).native();

    m_universal_queue = std::make_unique<dx_command_queue>(device, D3D12_COMMAND_LIST_TYPE_DIRECT,
                                                           D3D12_COMMAND_QUEUE_PRIORITY_HIGH);
    m_compute_queue = std::make_unique<dx_command_queue>(device, D3D12_COMMAND_LIST_TYPE_COMPUTE,
                                                         D3D12_COMMAND_QUEUE_PRIORITY_HIGH);
    m_copy_queue = std::make_unique<dx_command_queue>(device, D3D12_COMMAND_LIST_TYPE_COPY,
                                                      D3D12_COMMAND_QUEUE_PRIORITY_NORMAL);
    m_work_manager = std::make_unique<dx_gpu_work_manager>(&m_default_device);
    m_readback_transfer = std::make_unique<dx_host_transfer_buffer>(
        m_default_device.native8.get(), device, m_universal_queue->native(), host_access_mode::read);
    m_upload_transfer =
        std::make_unique<dx_host_transfer_buffer>(nullptr, device, nullptr, host_access_mode::write);

    m_default_device.debug_names = settings.debug_markers || settings.debug_api;
    if (m_default_device.debug_names) {
        set_native_name(m_universal_queue->native(), "Universal queue");
        set_native_name(m_compute_queue->native(), "Compute queue");
        set_native_name(m_copy_queue->native(), "Copy queue");
    }

    m_resources.reserve(reserved_resources);
    m_buffer_categories.reserve(reserved_resources);
    m_binding_layouts.reserve(max_binding_layouts);
    for (std::size_t i = 0; i < std::size(signature_layouts); ++i) {
        D3D12_INDIRECT_ARGUMENT_DESC argument{};
        argument.Type = signature_layouts[i].type;
        const D3D12_COMMAND_SIGNATURE_DESC desc{signature_layouts[i].stride, 1, &argument, 0};
        auto& signature = m_command_signatures[i];
        VQ_GFX_CHECK_HRESULT(device->CreateCommandSignature(&desc, nullptr, IID_PPV_ARGS(signature.receive())));
    }
}

dx12_backend::~dx12_backend() {
    // Nothing may still run on the GPU when the objects go. A pool that
    // cannot be waited for is reported, not thrown out of the destructor.
    try {
        if (m_work_manager) m_work_manager->wait_all();
    } catch (const std::exception& e) {
        write_log(3, std::string("Direct3D 12 backend destroyed with unfinished work: ") + e.what());
    }
}

void dx12_backend::check_debug_messages() const {
    if (m_default_device.throw_on_debug_messages) check_for_debug_messages_and_throw(m_default_device);
}

bool dx12_backend::needs_ownership_transition(const command_queue& a, const command_queue& b) const {
    return a.type() != b.type() && (a.type() == queue_kind::copy || b.type() == queue_kind::copy);
}

std::unique_ptr<direct_file_loading_queue> dx12_backend::create_direct_file_loading_queue(int) { return nullptr; }

bool dx12_backend::states_equivalent(resource_state a, resource_state b) const {
    return native_resource_state(a) == native_resource_state(b);
}

std::string dx12_backend::describe_barrier(const pipeline_barrier& barrier, const std::string* texture_names,
                                           const std::string* buffer_names) const {
    return describe_native_barriers(m_resources, barrier.texture_barrier_count, barrier.texture_barriers,
                                    texture_names, barrier.buffer_barrier_count, barrier.buffer_barriers,
                                    buffer_names);
}

void dx12_backend::set_debug_name(shader_handle, const char*) {}

void dx12_backend::set_debug_name(texture_handle texture, const char* name) {
    if (m_default_device.debug_names) set_native_name(native(texture), name);
}

void dx12_backend::set_debug_name(buffer_handle buffer, const char* name) {
    if (m_default_device.debug_names) set_native_name(native(buffer), name);
}

std::string dx12_backend::debug_name(shader_handle) const { return "<unknown>"; }
std::string dx12_backend::debug_name(texture_handle texture) const { return native_name(native(texture)); }
std::string dx12_backend::debug_name(buffer_handle buffer) const { return native_name(native(buffer)); }
std::string dx12_backend::debug_name(binding_set_handle) const { return "<unknown>"; }

binding_layout_handle dx12_backend::create_binding_layout(const binding_layout_desc& desc) {
    if (m_binding_layouts.size() >= max_binding_layouts)
        VQ_GFX_THROW_ERROR("binding layouts < max_binding_layouts", std::string("A backend holds at most " + std::to_string(max_binding_layouts) + " binding layouts").c_str());
    const auto shaders = collect_layout_shaders(desc);
    auto layout = std::make_unique<dx_binding_layout>(
        m_default_device.native.get(), desc, build_dx_binding_layout_desc(shaders, desc, m_shader_reflections));
    check_debug_messages();
    m_binding_layouts.push_back(std::move(layout));
    return binding_layout_handle(m_binding_layouts.size() - 1);
}

const dx_binding_layout& dx12_backend::binding_layout(binding_layout_handle layout) const {
    if (layout.value >= m_binding_layouts.size())
        VQ_GFX_THROW_ERROR("layout < binding layouts", "Invalid binding layout handle");
    return *m_binding_layouts[layout.value];
}

resource_info dx12_backend::find_binding(const std::string& name, binding_layout_handle layout) const {
    const auto& bindings = binding_layout(layout).layout().bindings;
    const auto found = bindings.buffers.find({vq_std::hashed_name(name), 0});
    if (found == bindings.buffers.end()) return {};
    const auto& d = found->second;
    return {static_cast<shader_resource_type>(d.buffer_kind), static_cast<std::int32_t>(d.layout), d.element_size,
            d.aligned_element_size, d.alignment};
}

}  // namespace vq_gfx::dx12
