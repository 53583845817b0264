#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_gpu_work_manager.hpp"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "sdk/vq_gfx_project/vq_gfx/dx12/dx_debug.hpp"
#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {

namespace {

constexpr std::uint32_t command_buffers_per_thread = 64;
// Shared, and shared across adapters.
constexpr std::uint32_t shared_fence_flags = D3D12_FENCE_FLAG_SHARED | D3D12_FENCE_FLAG_SHARED_CROSS_ADAPTER;

D3D12_COMMAND_LIST_TYPE list_type(std::uint32_t kind) {
    switch (kind) {
    case queue_kind::universal: return D3D12_COMMAND_LIST_TYPE_DIRECT;
    case queue_kind::compute: return D3D12_COMMAND_LIST_TYPE_COMPUTE;
    default: return D3D12_COMMAND_LIST_TYPE_COPY;
    }
}

const char* kind_name(std::uint32_t kind) {
    switch (kind) {
    case queue_kind::universal: return "universal";
    case queue_kind::compute: return "compute";
    default: return "copy";
    }
}

vq_platform::com_ptr<ID3D12CommandAllocator> create_allocator(ID3D12Device* device, D3D12_COMMAND_LIST_TYPE type) {
    vq_platform::com_ptr<ID3D12CommandAllocator> allocator;
    VQ_GFX_CHECK_HRESULT(device->CreateCommandAllocator(type, IID_PPV_ARGS(allocator.receive())));
    return allocator;
}

}  // namespace

// ---- packet ----------------------------------------------------------------------------------

dx_gpu_work_packet::dx_gpu_work_packet(dx_gpu_work_pool& pool, bool signal) : m_pool(pool), m_signal(signal) {}

void dx_gpu_work_packet::recycle(bool signal) {
    m_count = 0;
    m_signal = signal;
    m_submitted = false;
    m_value = 0;
    m_dependencies.clear();
}

const dx_fence& dx_gpu_work_packet::fence() const { return m_pool.fence(); }

void dx_gpu_work_packet::add(command_buffer* buffer) {
    if (m_count >= capacity)
        VQ_GFX_THROW_ERROR("count() < capacity", std::string("A work packet holds at most " + std::to_string(capacity) +
                                                     " command buffers (" + m_pool.description() + ")").c_str());
    // The exact type: cheaper than a cast search on the submit path.
    if (!buffer || typeid(*buffer) != typeid(dx_command_buffer))
        VQ_GFX_THROW_ERROR("typeid(*buffer) == typeid(dx_command_buffer)", "Not a Direct3D 12 command buffer");
    m_buffers[m_count++] = static_cast<dx_command_buffer*>(buffer);
}

void dx_gpu_work_packet::set_dependencies(const std::vector<gpu_work_packet*>& dependencies) {
    std::vector<dx_gpu_work_packet*> converted;
    converted.reserve(dependencies.size());
    for (auto* dependency : dependencies) {
        auto* native = dynamic_cast<dx_gpu_work_packet*>(dependency);
        if (!native) VQ_GFX_THROW_ERROR("dynamic_cast<dx_gpu_work_packet*>(dependency)", "Not a Direct3D 12 work packet");
        converted.push_back(native);
    }
    m_dependencies = std::move(converted);
}

void dx_gpu_work_packet::submit() {
    if (m_submitted) throw std::runtime_error("Tried to execute work packet that was already submitted!");
    // A GPU wait that no signal reaches would stall the queue for ever.
    for (const auto* dependency : m_dependencies) {
        if (!dependency->m_submitted)
            VQ_GFX_THROW_ERROR("dependency->is_submitted()", std::string("A work packet depends on a packet of " + dependency->m_pool.description() +
                                   " that was not submitted").c_str());
        if (!dependency->m_pool.signal_reaches(dependency->m_value))
            VQ_GFX_THROW_ERROR("dependency pool signals at its value", std::string("A work packet depends on a packet of " + dependency->m_pool.description() +
                                   " whose fence no submitted packet signals").c_str());
    }
    ID3D12CommandList* lists[capacity];
    for (std::uint64_t i = 0; i < m_count; ++i) lists[i] = m_buffers[i]->native_list();

    dx_command_queue& queue = m_pool.queue();
    for (const auto* dependency : m_dependencies) queue.wait(dependency->fence(), dependency->m_value);
    if (m_count != 0) queue.native()->ExecuteCommandLists(static_cast<UINT>(m_count), lists);
    m_value = queue.take_submission_value();
    m_submitted = true;
    if (m_signal) queue.signal(m_pool.fence(), m_value);
    if (m_pool.device().throw_on_debug_messages) check_for_debug_messages_and_throw(m_pool.device());
}

bool dx_gpu_work_packet::is_complete() const {
    return m_value != 0 && m_pool.fence().native()->GetCompletedValue() >= m_value;
}

void dx_gpu_work_packet::wait() { wait(no_time_limit); }

bool dx_gpu_work_packet::wait(std::uint32_t milliseconds) {
    const dx_fence& f = m_pool.fence();
    if (f.native()->GetCompletedValue() >= m_value) return true;
    if (!m_pool.signal_reaches(m_value))
        VQ_GFX_THROW_ERROR("pool signals at the packet's value", std::string("Waiting for a work packet of " + m_pool.description() +
                               " that no submitted packet signals would never end").c_str());
    if (!m_event) m_event.emplace();
    f.set_event_on_completion(m_value, *m_event);
    if (!m_event->wait(milliseconds)) return false;
    m_event->reset();
    return true;
}

// ---- pool --------------------------------------------------------------------------------------

dx_gpu_work_pool::dx_gpu_work_pool(dx_logical_device* device, dx_command_queue* queue, std::uint32_t thread_count,
                                   bool shared, std::string description)
    : m_device(device),
      m_queue(queue),
      m_fence(device->native.get(), 0, shared ? shared_fence_flags : 0u),
      m_description(std::move(description)) {
    const std::uint32_t threads = gpu_work_pool::effective_thread_count(thread_count);
    const D3D12_COMMAND_LIST_TYPE type = list_type(queue->type());
    m_threads.reserve(threads);
    for (std::uint32_t t = 0; t < threads; ++t) {
        thread_specific_command_buffers entry;
        entry.allocator = create_allocator(device->native.get(), type);
        entry.buffers.reserve(command_buffers_per_thread);
        entry.cmd_buffers_available.reserve(command_buffers_per_thread);
        entry.in_use.reserve(command_buffers_per_thread);
        for (std::uint32_t i = 0; i < command_buffers_per_thread; ++i) {
            entry.buffers.push_back(std::make_unique<dx_command_buffer>(device, entry.allocator.get(), type));
            entry.cmd_buffers_available.push_back(entry.buffers.back().get());
        }
        m_threads.push_back(std::move(entry));
    }
}

dx_gpu_work_pool::~dx_gpu_work_pool() = default;

command_buffer* dx_gpu_work_pool::acquire_command_buffer(std::uint32_t thread_index) {
    if (thread_index >= m_threads.size())
        VQ_GFX_THROW_ERROR("thread_index < thread_count()", std::string("Thread index " + std::to_string(thread_index) + " is beyond the " +
                               std::to_string(m_threads.size()) + " recording threads of " + m_description).c_str());
    auto& entry = m_threads[thread_index];
    auto& cmd_buffers_available = entry.cmd_buffers_available;
    if (cmd_buffers_available.empty())
        VQ_GFX_THROW_ERROR("!cmd_buffers_available.empty()", "Ran out of command buffers to allocate");
    dx_command_buffer* buffer = cmd_buffers_available.back();
    cmd_buffers_available.pop_back();
    entry.in_use.push_back(buffer);
    buffer->reset(entry.allocator.get());
    return buffer;
}

gpu_work_packet* dx_gpu_work_pool::create_packet(bool first, bool second) {
    const bool signal = first || second;
    if (m_packet_count < m_packets.size()) {
        m_packets[m_packet_count]->recycle(signal);
    } else {
        m_packets.push_back(std::make_unique<dx_gpu_work_packet>(*this, signal));
    }
    return m_packets[m_packet_count++].get();
}

std::uint64_t dx_gpu_work_pool::high_water_value() const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < m_packet_count; ++i)
        if (m_packets[i]->is_submitted()) value = std::max(value, m_packets[i]->value());
    return value;
}

bool dx_gpu_work_pool::signal_reaches(std::uint64_t value) const {
    return std::any_of(m_packets.begin(), m_packets.begin() + static_cast<std::ptrdiff_t>(m_packet_count),
                       [&](const auto& packet) {
                           return packet->is_submitted() && packet->signals() && packet->value() >= value;
                       });
}

bool dx_gpu_work_pool::is_complete() const {
    if (m_packet_count == 0) return true;
    return m_fence.native()->GetCompletedValue() >= high_water_value();
}

void dx_gpu_work_pool::wait() {
    if (m_packet_count == 0) return;
    const std::uint64_t value = high_water_value();
    if (m_fence.native()->GetCompletedValue() >= value) return;
    if (!signal_reaches(value))
        VQ_GFX_THROW_ERROR("last submitted packet signals", std::string("Waiting for " + m_description +
                               " would never end: its last submitted packet does not signal its fence").c_str());
    m_fence.set_event_on_completion(value, m_event);
    m_event.wait();
    m_event.reset();
}

void dx_gpu_work_pool::reset() {
    m_packet_count = 0;
    for (auto& entry : m_threads) {
        entry.allocator->Reset();
        entry.cmd_buffers_available.clear();
        entry.in_use.clear();
        for (const auto& buffer : entry.buffers) entry.cmd_buffers_available.push_back(buffer.get());
    }
}

void dx_gpu_work_pool::wait_and_reset() {
    wait();
    reset();
}

// ---- manager -----------------------------------------------------------------------------------

dx_gpu_work_manager::dx_gpu_work_manager(dx_logical_device* device) : m_device(device) {}

dx_gpu_work_manager::~dx_gpu_work_manager() {
    while (!m_pools.empty()) m_pools.pop_front();
}

gpu_work_pool* dx_gpu_work_manager::create_pool(command_queue& queue, std::uint32_t thread_count, std::uint32_t,
                                                bool shared_fence) {
    auto* native = dynamic_cast<dx_command_queue*>(&queue);
    if (!native) VQ_GFX_THROW_ERROR("dynamic_cast<dx_command_queue*>(&queue)", "Not a Direct3D 12 queue");
    const std::string description = "work pool " + std::to_string(++m_pools_created) + " (" +
                                    kind_name(native->type()) + " queue)";
    return &m_pools.emplace_back(m_device, native, thread_count, shared_fence, description);
}

void dx_gpu_work_manager::destroy_pool(gpu_work_pool* pool) {
    for (auto it = m_pools.begin(); it != m_pools.end(); ++it)
        if (&*it == pool) {
            m_pools.erase(it);
            return;
        }
    throw std::runtime_error("Tried to deallocate work pool that did not exist");
}

void dx_gpu_work_manager::wait_all() {
    for (auto& pool : m_pools) pool.wait();
}

}  // namespace vq_gfx::dx12
