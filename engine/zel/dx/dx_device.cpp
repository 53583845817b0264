#include "engine/zel/dx/dx_device.hpp"

#include <algorithm>
#include <cstring>

#include "engine/zel/concurrent/concurrency_tools.hpp"
#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_pso_compiler.hpp"
#include "engine/zel/dx/dx_resource_factory.hpp"
#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/native_utility.hpp"
#include "engine/zel/dxgi/adapter.hpp"

namespace zel::graphics::dx {
namespace {

// Descriptor heap capacities.
constexpr std::uint32_t resource_heap_capacity = 0x20000;
constexpr std::uint32_t render_target_heap_capacity = 2048;
constexpr std::uint32_t depth_stencil_heap_capacity = 1024;
constexpr std::uint32_t sampler_heap_capacity = 1024;
constexpr std::uint32_t staging_resource_heap_capacity = 0x8000;

constexpr std::int32_t progress_buffer_size = 1024;

// Message identifiers the debug layer reports on every frame of a correct
// run; storing them would bury the messages that matter.
D3D12_MESSAGE_ID noisy_message_ids[] = {646, 991, 820};

void create_empty_root_signature(ID3D12Device* device, UINT node_mask, ID3D12RootSignature** out_root_signature) {
    D3D12_ROOT_SIGNATURE_DESC desc{};
    desc.Flags = D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT;
    com_ptr<ID3DBlob> serialized_rs;
    com_ptr<ID3DBlob> errors;
    // Without a blob there is nothing to create from; report the serializer's
    // own failure rather than reading a null blob.
    ZEL_DX_CALL(D3D12SerializeRootSignature(&desc, D3D_ROOT_SIGNATURE_VERSION_1, serialized_rs.receive(), errors.receive()));
    ZEL_DX_CALL(device->CreateRootSignature( node_mask, serialized_rs->GetBufferPointer(), serialized_rs->GetBufferSize(), __uuidof(ID3D12RootSignature), reinterpret_cast<void**>(out_root_signature)));
}

void configure_info_queue(ID3D12InfoQueue* info_queue, std::int32_t node_count) {
    info_queue->SetBreakOnSeverity(D3D12_MESSAGE_SEVERITY_ERROR, TRUE);
    info_queue->SetBreakOnSeverity(D3D12_MESSAGE_SEVERITY_CORRUPTION, TRUE);
    // Linked nodes raise warnings about cross-node sharing that are expected.
    if (node_count == 1) info_queue->SetBreakOnSeverity(D3D12_MESSAGE_SEVERITY_WARNING, TRUE);
    D3D12_MESSAGE_SEVERITY severities[] = {D3D12_MESSAGE_SEVERITY_INFO};
    D3D12_INFO_QUEUE_FILTER filter{};
    filter.DenyList.NumSeverities = 1;
    filter.DenyList.pSeverityList = severities;
    filter.DenyList.NumIDs = static_cast<UINT>(std::size(noisy_message_ids));
    filter.DenyList.pIDList = noisy_message_ids;
    info_queue->PushStorageFilter(&filter);
}

}  // namespace

dx_device::dx_device(globals& globals, const dx_device_creation_parameters& parameters)
    : m_disable_command_submission(parameters.disable_command_submission),
      m_disable_explicit_resource_heaps(parameters.disable_explicit_resource_heaps),
      m_max_frames_in_flight(parameters.max_frames_in_flight),
      m_progress_tracking(parameters.enable_progress_tracking),
      m_multi_threaded_creation(parameters.enable_multi_threaded_creation) {
    // Rings of per-frame objects are sized by this count; refuse it before
    // anything is made from it.
    ZEL_GRAPHICS_CHECK_MESSAGE(parameters.max_frames_in_flight >= 1, "max_frames_in_flight must be at least 1.");
    ZEL_GRAPHICS_CHECK_MESSAGE(parameters.adapter != nullptr, "The device needs an adapter.");
    m_afr.node_count = 1;
    m_afr.current_node = 0;

    // A failure part-way gives back what was made in the destructor's
    // order: members unwinding on their own would free the memory
    // statistics before the upload buffers that report to them.
    try {
        construct(globals, parameters);
    } catch (...) {
        release_members();
        throw;
    }
}

void dx_device::construct(globals& globals, const dx_device_creation_parameters& parameters) {
    m_creation_loop = std::make_unique<concurrent::main_thread_task_loop>(0);
    m_logger = std::make_unique<logger>(logger{parameters.log_registry});
    m_memory_statistics =
        std::make_unique<tools::device_memory_statistics>(m_logger.get(), parameters.adapter->native());

    if (parameters.enable_debug_layer) {
        com_ptr<ID3D12Debug> debug;
        ZEL_DX_CALL(D3D12GetDebugInterface(IID_PPV_ARGS(debug.receive())));
        debug->EnableDebugLayer();
        if (parameters.enable_gpu_based_validation) {
            com_ptr<ID3D12Debug1> debug1;
            ZEL_DX_CALL(debug->QueryInterface(IID_PPV_ARGS(debug1.receive())));
            debug1->SetEnableGPUBasedValidation(TRUE);
        }
    }

    IDXGIAdapter3* adapter = parameters.adapter->native();
    ZEL_DX_CALL(D3D12CreateDevice( adapter, parameters.minimum_feature_level, IID_PPV_ARGS(m_native.device.receive())));

    const std::int32_t exposed = static_cast<std::int32_t>(std::min<UINT>(m_native.device->GetNodeCount(), 0x7fffffff));
    m_afr.set_node_count(std::min(exposed, std::max(parameters.max_gpu_count, 1)));

    if (parameters.enable_debug_layer && !parameters.skip_info_queue_setup) {
        com_ptr<ID3D12InfoQueue> info_queue;
        ZEL_DX_CALL(m_native.device->QueryInterface(IID_PPV_ARGS(info_queue.receive())));
        configure_info_queue(info_queue.get(), m_afr.node_count);
    }

    m_feature_level = std::make_unique<dx_feature_level>(m_native.device.get());

    m_main_queue = std::make_unique<dx_command_queue>(m_native.device.get(), m_afr, command_list_type::direct, 0,
                                                      m_disable_command_submission, "main");

    m_resource_heap = std::make_unique<descriptor_heap>(*this, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV,
                                                        resource_heap_capacity, true);
    m_render_target_heap = std::make_unique<descriptor_heap>(*this, D3D12_DESCRIPTOR_HEAP_TYPE_RTV,
                                                             render_target_heap_capacity, false);
    m_depth_stencil_heap = std::make_unique<descriptor_heap>(*this, D3D12_DESCRIPTOR_HEAP_TYPE_DSV,
                                                             depth_stencil_heap_capacity, false);
    m_sampler_heap =
        std::make_unique<descriptor_heap>(*this, D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, sampler_heap_capacity, true);
    m_staging_resource_heap = std::make_unique<descriptor_heap>(*this, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV,
                                                                staging_resource_heap_capacity, false);

    // Initial data of device-only resources goes through one upload buffer
    // per node.
    for (std::int32_t node = 0; node < m_afr.node_count; ++node)
        m_upload_buffer[static_cast<std::size_t>(node)] = std::make_unique<dx_upload_buffer>(
            m_native.device.get(), node, dx_upload_buffer::default_size, *m_memory_statistics);

    create_empty_root_signature(m_native.device.get(), 1, m_empty_root_signature.receive());

    create_shader_compiler(globals, parameters);
    create_pso_compiler(parameters);

    if (m_progress_tracking) create_progress_buffer();
}

void dx_device::create_progress_buffer() {
    m_progress_buffer = create_buffer(3, buffer_desc{progress_buffer_size, 0}, D3D12_RESOURCE_STATE_COPY_DEST, nullptr);
    try {
        m_progress_mapping = map(m_progress_buffer, 0, map_every_node, 0, 0, 0, 0);
    } catch (...) {
        release_set(m_progress_buffer);
        throw;
    }
    m_progress_labels.assign(static_cast<std::size_t>(m_max_frames_in_flight), {});
    m_progress_slot = 0;
}

dx_device::~dx_device() { release_members(); }

void dx_device::release_members() noexcept {
    release_pipeline_objects();
    if (m_progress_tracking && !m_progress_buffer.empty()) {
        const D3D12_RANGE nothing_written{0, 0};
        for (void* resource : m_progress_buffer) native_ptr<ID3D12Resource>(resource)->Unmap(0, &nothing_written);
        release_set(m_progress_buffer);
    }
    for (auto& upload_buffer : m_upload_buffer) upload_buffer.reset();
    m_empty_root_signature.reset();
    m_staging_resource_heap.reset();
    m_sampler_heap.reset();
    m_depth_stencil_heap.reset();
    m_render_target_heap.reset();
    m_resource_heap.reset();
    m_feature_level.reset();
    m_shader_compiler.reset();
    m_main_queue.reset();
    m_native.device.reset();
    m_memory_statistics.reset();
    m_creation_loop.reset();
    m_logger.reset();
}

void dx_device::end_present() {
    if (m_progress_tracking) {
        std::lock_guard guard(m_progress_mutex);
        m_progress_slot = (m_progress_slot + 1) % m_progress_labels.size();
        m_progress_labels[m_progress_slot].clear();
    }
    m_afr.advance();
}

std::uint32_t dx_device::progress_marker(const std::string& label) {
    if (!m_progress_tracking) return 0;
    std::lock_guard guard(m_progress_mutex);
    auto& labels = m_progress_labels[m_progress_slot];
    labels.push_back(label);
    return static_cast<std::uint32_t>(labels.size() - 1) | static_cast<std::uint32_t>(m_progress_slot << 16);
}

std::string dx_device::gpu_crash_report() const {
    if (!m_progress_tracking) return "GPU crash point unknown, progress tracking not enabled";
    std::uint32_t marker = 0;
    std::memcpy(&marker, m_progress_mapping.data.afr_data(static_cast<std::size_t>(m_afr.current_node)), sizeof marker);
    const std::size_t slot = marker >> 16;
    const std::size_t index = marker & 0xFFFF;
    std::lock_guard guard(m_progress_mutex);
    // The CPU ran further ahead than the ring keeps labels for.
    if (slot >= m_progress_labels.size() || index >= m_progress_labels[slot].size())
        return "GPU crash point unknown, the last progress marker is no longer recorded";
    return "GPU crash after \n" + m_progress_labels[slot][index];
}

void dx_device::release_native(void* object) {
    if (object) static_cast<IUnknown*>(object)->Release();
}

void dx_device::release_set(afr_native_set& set) {
    for (void* object : set) release_native(object);
    set.clear();
}

std::unique_ptr<native_blend_state> dx_device::create_blend_state(const blend_desc& desc) {
    return std::make_unique<native_blend_state>(native_blend_state{native_blend_desc(desc)});
}

void dx_device::destroy_blend_state(std::unique_ptr<native_blend_state> state) { state.reset(); }

std::unique_ptr<native_rasterizer_state> dx_device::create_rasterizer_state(const rasterizer_desc& desc) {
    return std::make_unique<native_rasterizer_state>(native_rasterizer_state{native_rasterizer_desc(desc)});
}

void dx_device::destroy_rasterizer_state(std::unique_ptr<native_rasterizer_state> state) { state.reset(); }

std::unique_ptr<native_depth_stencil_state> dx_device::create_depth_stencil_state(const depth_stencil_desc& desc) {
    return std::make_unique<native_depth_stencil_state>(native_depth_stencil_state{native_depth_stencil_desc(desc)});
}

void dx_device::destroy_depth_stencil_state(std::unique_ptr<native_depth_stencil_state> state) { state.reset(); }

native_root_signature dx_device::create_root_signature(const root_signature_description& desc) {
    native_root_signature_desc native;
    to_native_root_signature(desc, native);
    com_ptr<ID3DBlob> serialized;
    com_ptr<ID3DBlob> errors;
    const HRESULT serialized_result =
        D3D12SerializeRootSignature(&native.desc, D3D_ROOT_SIGNATURE_VERSION_1, serialized.receive(), errors.receive());
    if (serialized_result != S_OK) {
        if (errors) OutputDebugStringA(static_cast<const char*>(errors->GetBufferPointer()));
        throw function_error(serialized_result, device_source, __LINE__, __PRETTY_FUNCTION__,
                             "D3D12SerializeRootSignature(&native.desc, D3D_ROOT_SIGNATURE_VERSION_1, "
                             "serialized.receive(), errors.receive())");
    }
    ID3D12RootSignature* root_signature = nullptr;
    ZEL_DX_CALL(m_native.device->CreateRootSignature( all_nodes_mask(), serialized->GetBufferPointer(), serialized->GetBufferSize(), IID_PPV_ARGS(&root_signature)));
    return root_signature;
}

native_command_signature dx_device::create_command_signature(const command_signature_desc& desc,
                                                             const native_root_signature* root_signature) {
    const std::vector<D3D12_INDIRECT_ARGUMENT_DESC> arguments = native_indirect_arguments(desc);
    D3D12_COMMAND_SIGNATURE_DESC native_desc{desc.byte_stride, static_cast<UINT>(arguments.size()), arguments.data(),
                                             all_nodes_mask()};
    ID3D12RootSignature* native_root = root_signature ? native_ptr<ID3D12RootSignature>(*root_signature) : nullptr;
    ID3D12CommandSignature* signature = nullptr;
    // Checked: a signature that failed would crash the first indirect call.
    ZEL_DX_CALL(m_native.device->CreateCommandSignature(&native_desc, native_root, IID_PPV_ARGS(&signature)));
    return signature;
}

void dx_device::set_concurrency_tools(const std::unique_ptr<concurrency_tools>* tools) {
    m_concurrency_tools = tools;
    if (tools && *tools && (*tools)->thread_count() == 1) m_multi_threaded_creation = false;
}

bool dx_device::wait_for_deferred_creation() {
    if (!m_concurrency_tools || !*m_concurrency_tools) {
        // Nothing can have been deferred without the task machinery.
        ZEL_GRAPHICS_CHECK_MESSAGE(m_creation_loop->count() <= 0,
                                   "Deferred creations are pending but no concurrency tools were set.");
        return false;
    }
    concurrency_tools& tools = **m_concurrency_tools;
    m_creation_loop->run(tools, tools.workers(), false);
    const concurrent::thread_front& front = tools.front();
    if (front.has_failed()) {
        // Other workers may still be inside creation tasks whose shaders and
        // states the caller frees while the error unwinds; let them finish.
        tools.front().stop();
        tools.workers().join_all();
        throw graphics_error("Exception thrown in deferred resource creation worker thread.\n\nType:\n" +
                             front.exception_type() + "\n\nWhat:\n" + front.exception_what());
    }
    return false;
}

std::int64_t dx_device::cpu_timestamp() {
    LARGE_INTEGER ticks{};
    ZEL_DX_CHECK(QueryPerformanceCounter(&ticks));
    return ticks.QuadPart;
}

std::int64_t dx_device::cpu_timestamp_frequency() {
    LARGE_INTEGER frequency{};
    ZEL_DX_CHECK(QueryPerformanceFrequency(&frequency));
    return frequency.QuadPart;
}

std::int32_t dx_device::set_stable_power_state(bool enable) {
    return m_native.device->SetStablePowerState(enable ? TRUE : FALSE);
}

void dx_device::set_native_object_name(native_object object, std::uint32_t byte_count, const void* text) {
    if (object) native_ptr<ID3D12Object>(object)->SetPrivateData(WKPDID_D3DDebugObjectName, byte_count, text);
}

void dx_device::set_native_set_name(const afr_native_set& objects, std::uint32_t byte_count, const void* text) {
    for (void* object : objects) set_native_object_name(object, byte_count, text);
}

void dx_device::set_resource_name(const afr_native_set& objects, const char* name) {
    if (!name) return;
    std::size_t node = 0;
    for (void* object : objects) {
        if (object) {
            // Each byte becomes one UTF-16 unit, as the names are ASCII.
            std::wstring wide;
            for (const char* c = name; *c; ++c) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
            for (char c : "_afr" + std::to_string(node)) wide.push_back(static_cast<wchar_t>(c));
            native_ptr<ID3D12Object>(object)->SetName(wide.c_str());
        }
        ++node;
    }
}

void dx_device::set_upload_buffer(std::int32_t node, std::unique_ptr<dx_upload_buffer> upload_buffer) {
    ZEL_GRAPHICS_CHECK(node >= 0 && node < m_afr.node_count);
    m_upload_buffer[static_cast<std::size_t>(node)] = std::move(upload_buffer);
    m_upload_buffers_released = false;
}

void dx_device::release_upload_buffers() {
    for (auto& upload_buffer : m_upload_buffer) upload_buffer.reset();
    m_upload_buffers_released = true;
}

}  // namespace zel::graphics::dx
