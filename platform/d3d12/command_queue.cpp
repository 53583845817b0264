// Command queues: submissions run on the CPU in order; a fence wait holds
// the queue until the fence gets there; in delayed mode nothing runs until a
// test says so.
#include <algorithm>
#include <cstring>

#include "platform/d3d12/command_objects.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"

namespace platform::d3d12 {

void count_invalid_submission();
void count_executed_list();

namespace {

struct queue_registry {
    std::mutex lock;
    std::vector<standin_command_queue*> queues;
    std::atomic<bool> delayed{false};
};

queue_registry& registry() {
    static queue_registry r;
    return r;
}

// The live queues, each with a reference the caller releases.
std::vector<standin_command_queue*> live_queues() {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    std::vector<standin_command_queue*> out;
    for (auto* q : r.queues) {
        // A queue whose last reference is going away may still be listed;
        // it unlists itself in its destructor under this lock.
        q->AddRef();
        out.push_back(q);
    }
    return out;
}

}  // namespace

void wake_waiting_queues() {
    for (auto* q : live_queues()) {
        q->pump(~std::size_t{0}, false);
        q->Release();
    }
}

void set_delayed_execution(bool delayed) {
    registry().delayed = delayed;
    if (!delayed) run_all_queued_work();
}

bool delayed_execution() { return registry().delayed; }

std::size_t run_queued_work(ID3D12CommandQueue* queue, std::size_t items) {
    auto* standin = dynamic_cast<standin_command_queue*>(queue);
    return standin ? standin->pump(items, true) : 0;
}

void run_all_queued_work() {
    for (bool moved = true; moved;) {
        moved = false;
        for (auto* q : live_queues()) {
            if (q->pump(~std::size_t{0}, true) > 0) moved = true;
            q->Release();
        }
    }
}

std::size_t queued_work(ID3D12CommandQueue* queue) {
    auto* standin = dynamic_cast<standin_command_queue*>(queue);
    return standin ? standin->queued() : 0;
}

standin_command_queue::standin_command_queue(const D3D12_COMMAND_QUEUE_DESC& desc) : desc_(desc) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    r.queues.push_back(this);
}

standin_command_queue::~standin_command_queue() {
    {
        auto& r = registry();
        std::lock_guard guard(r.lock);
        r.queues.erase(std::remove(r.queues.begin(), r.queues.end(), this), r.queues.end());
    }
    for (auto& item : work_) release(item);
}

HRESULT standin_command_queue::QueryInterface(REFIID riid, void** result) {
    if (riid == __uuidof(dxgi::presenting_queue)) {
        if (!result) return E_POINTER;
        AddRef();
        *result = static_cast<dxgi::presenting_queue*>(this);
        return S_OK;
    }
    return com::query<ID3D12CommandQueue, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object>(
        static_cast<object<ID3D12CommandQueue>*>(this), riid, result);
}

std::string standin_command_queue::name() {
    const std::string n = object_name(static_cast<ID3D12CommandQueue*>(this));
    return n.empty() ? pointer_text(static_cast<ID3D12CommandQueue*>(this)) : n;
}

void standin_command_queue::release(work_item& item) {
    if (item.wait_fence) item.wait_fence->Release();
    if (item.signal_fence) item.signal_fence->Release();
    item.signal_fence = nullptr;
    for (auto* a : item.allocators) {
        --a->queued;
        a->Release();
    }
    item.wait_fence = nullptr;
    item.allocators.clear();
}

void standin_command_queue::push(work_item item) {
    {
        std::lock_guard guard(lock_);
        work_.push_back(std::move(item));
    }
    pump(~std::size_t{0}, false);
}

std::size_t standin_command_queue::queued() const {
    std::lock_guard guard(lock_);
    return work_.size();
}

std::size_t standin_command_queue::pump(std::size_t items, bool forced) {
    {
        std::lock_guard guard(lock_);
        // Work that signals a fence wakes every queue, this one included;
        // the outer run goes on by itself.
        if (pumping_) return 0;
        pumping_ = true;
    }
    std::size_t ran = 0;
    for (;;) {
        work_item item;
        {
            std::lock_guard guard(lock_);
            if (work_.empty() || ran >= items || (!forced && registry().delayed)) break;
            const work_item& front = work_.front();
            if (front.wait_fence && front.wait_fence->GetCompletedValue() < front.wait_value) break;
            item = std::move(work_.front());
            work_.pop_front();
        }
        if (item.run) item.run();
        if (item.signal_fence) item.signal_fence->complete(item.signal_value);
        release(item);
        ++ran;
    }
    std::lock_guard guard(lock_);
    pumping_ = false;
    return ran;
}

void standin_command_queue::ExecuteCommandLists(UINT count, ID3D12CommandList* const* lists) {
    const UINT queue_mask = desc_.NodeMask == 0 ? 1 : desc_.NodeMask;
    work_item item;
    std::vector<std::shared_ptr<const std::vector<recorded_command>>> batches;
    for (UINT i = 0; i < count && lists; ++i) {
        auto* list = dynamic_cast<standin_command_list*>(lists[i]);
        // Open lists, lists of another node and lists of another type would
        // remove the device on the platform.
        if (!list || list->open() || list->node_mask() != queue_mask ||
            (list->GetType() != desc_.Type && desc_.Type != D3D12_COMMAND_LIST_TYPE_DIRECT)) {
            count_invalid_submission();
            continue;
        }
        batches.push_back(list->commands());
        if (auto* allocator = list->allocator()) {
            allocator->AddRef();
            ++allocator->queued;
            item.allocators.push_back(allocator);
        }
    }
    trace_call("ID3D12CommandQueue::ExecuteCommandLists(" + name() + ", " + std::to_string(batches.size()) + " lists)");
    item.run = [batches, type = desc_.Type] {
        run_tracked_submission(type, [&batches] {
            for (const auto& commands : batches) {
                for (const auto& c : *commands) c();
                count_executed_list();
            }
        });
    };
    push(std::move(item));
}

HRESULT standin_command_queue::Signal(ID3D12Fence* fence, UINT64 value) {
    if (auto f = platform::take_fault("ID3D12CommandQueue::Signal")) return static_cast<HRESULT>(*f);
    auto* standin = dynamic_cast<standin_fence*>(fence);
    if (!standin) return E_INVALIDARG;
    trace_call("ID3D12CommandQueue::Signal(" + name() + ", " + std::to_string(value) + ")");
    standin->AddRef();
    work_item item;
    item.signal_fence = standin;
    item.signal_value = value;
    push(std::move(item));
    return S_OK;
}

HRESULT standin_command_queue::Wait(ID3D12Fence* fence, UINT64 value) {
    if (auto f = platform::take_fault("ID3D12CommandQueue::Wait")) return static_cast<HRESULT>(*f);
    auto* standin = dynamic_cast<standin_fence*>(fence);
    if (!standin) return E_INVALIDARG;
    trace_call("ID3D12CommandQueue::Wait(" + name() + ", " + std::to_string(value) + ")");
    standin->AddRef();
    work_item item;
    item.wait_fence = standin;
    item.wait_value = value;
    push(std::move(item));
    return S_OK;
}

HRESULT standin_command_queue::GetTimestampFrequency(UINT64* frequency) {
    if (auto f = platform::take_fault("ID3D12CommandQueue::GetTimestampFrequency")) return static_cast<HRESULT>(*f);
    if (!frequency) return E_INVALIDARG;
    *frequency = platform::machine().d3d12_timestamp_frequency;
    return S_OK;
}

void standin_command_queue::UpdateTileMappings(ID3D12Resource* resource, UINT region_count,
                                               const D3D12_TILED_RESOURCE_COORDINATE*, const D3D12_TILE_REGION_SIZE*,
                                               ID3D12Heap* heap, UINT range_count, const D3D12_TILE_RANGE_FLAGS*,
                                               const UINT*, const UINT*, D3D12_TILE_MAPPING_FLAGS flags) {
    trace_call("ID3D12CommandQueue::UpdateTileMappings(" + name() + ", " + pointer_text(resource) + ", " +
               std::to_string(region_count) + " regions, " + pointer_text(heap) + ", " + std::to_string(range_count) +
               " ranges, flags " + std::to_string(flags) + ")");
}

HRESULT standin_command_queue::create_back_buffer(UINT width, UINT height, DXGI_FORMAT format, UINT node_mask,
                                                  IUnknown** resource) {
    if (!resource) return E_INVALIDARG;
    *resource = nullptr;
    const D3D12_HEAP_PROPERTIES heap{D3D12_HEAP_TYPE_DEFAULT, D3D12_CPU_PAGE_PROPERTY_UNKNOWN,
                                     D3D12_MEMORY_POOL_UNKNOWN, node_mask, node_mask};
    D3D12_RESOURCE_DESC desc{};
    desc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    desc.Width = width;
    desc.Height = height;
    desc.DepthOrArraySize = 1;
    desc.MipLevels = 1;
    desc.Format = format;
    desc.SampleDesc = {1, 0};
    desc.Flags = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    const UINT64 size = resource_size(desc);
    if (size == 0) return E_INVALIDARG;
    *resource = static_cast<ID3D12Resource*>(
        new standin_resource(heap, desc, size, std::make_shared<memory_block>(size), 0));
    return S_OK;
}

void standin_command_queue::after_queued_work(std::function<void()> work) {
    work_item item;
    item.run = std::move(work);
    push(std::move(item));
}

bool standin_command_queue::read_image(IUnknown* resource, std::vector<std::uint8_t>& rgba, UINT& width,
                                       UINT& height) {
    auto* standin = dynamic_cast<standin_resource*>(static_cast<ID3D12Resource*>(resource));
    if (!standin || !standin->bytes()) return false;
    const D3D12_RESOURCE_DESC desc = standin->GetDesc();
    const bool bgra = desc.Format == DXGI_FORMAT_B8G8R8A8_UNORM || desc.Format == DXGI_FORMAT_B8G8R8A8_UNORM_SRGB ||
                      desc.Format == DXGI_FORMAT_B8G8R8A8_TYPELESS;
    const bool rgba8 = desc.Format == DXGI_FORMAT_R8G8B8A8_UNORM || desc.Format == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB ||
                       desc.Format == DXGI_FORMAT_R8G8B8A8_TYPELESS;
    if (!bgra && !rgba8) return false;
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT layout{};
    if (!copyable_footprints(desc, 0, 1, 0, &layout, nullptr, nullptr, nullptr)) return false;
    width = static_cast<UINT>(desc.Width);
    height = desc.Height;
    rgba.resize(std::size_t{width} * height * 4);
    for (UINT y = 0; y < height; ++y) {
        const std::byte* row = standin->bytes() + layout.Offset + UINT64{y} * layout.Footprint.RowPitch;
        std::memcpy(rgba.data() + std::size_t{y} * width * 4, row, std::size_t{width} * 4);
        if (bgra)
            for (UINT x = 0; x < width; ++x) std::swap(rgba[(std::size_t{y} * width + x) * 4], rgba[(std::size_t{y} * width + x) * 4 + 2]);
    }
    return true;
}

HRESULT standin_device::CreateCommandQueue(const D3D12_COMMAND_QUEUE_DESC* desc, REFIID riid, void** queue) {
    if (auto f = platform::take_fault("ID3D12Device::CreateCommandQueue")) return static_cast<HRESULT>(*f);
    if (!desc || !queue) return E_INVALIDARG;
    *queue = nullptr;
    if (!valid_creation_mask(desc->NodeMask, adapter_.node_count) || desc->Type == D3D12_COMMAND_LIST_TYPE_BUNDLE ||
        desc->Type < D3D12_COMMAND_LIST_TYPE_DIRECT || desc->Type > D3D12_COMMAND_LIST_TYPE_COPY)
        return E_INVALIDARG;
    trace_call("ID3D12Device::CreateCommandQueue(type " + std::to_string(desc->Type) + ", priority " +
               std::to_string(desc->Priority) + ", node mask " + std::to_string(desc->NodeMask) + ")");
    auto* created = new standin_command_queue(*desc);
    const HRESULT hr = created->QueryInterface(riid, queue);
    created->Release();
    return hr;
}

HRESULT standin_device::CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE type, REFIID riid, void** allocator) {
    if (auto f = platform::take_fault("ID3D12Device::CreateCommandAllocator")) return static_cast<HRESULT>(*f);
    if (!allocator) return E_INVALIDARG;
    *allocator = nullptr;
    if (type < D3D12_COMMAND_LIST_TYPE_DIRECT || type > D3D12_COMMAND_LIST_TYPE_COPY) return E_INVALIDARG;
    trace_call("ID3D12Device::CreateCommandAllocator(type " + std::to_string(type) + ")");
    return hand_out(new standin_command_allocator(type), riid, allocator);
}

HRESULT standin_device::CreateCommandList(UINT node_mask, D3D12_COMMAND_LIST_TYPE type,
                                          ID3D12CommandAllocator* allocator, ID3D12PipelineState* initial_state,
                                          REFIID riid, void** list) {
    if (auto f = platform::take_fault("ID3D12Device::CreateCommandList")) return static_cast<HRESULT>(*f);
    if (!list) return E_INVALIDARG;
    *list = nullptr;
    auto* standin = dynamic_cast<standin_command_allocator*>(allocator);
    if (!standin || standin->type() != type || !valid_creation_mask(node_mask, adapter_.node_count) ||
        standin->recording.load())
        return E_INVALIDARG;
    trace_call("ID3D12Device::CreateCommandList(node mask " + std::to_string(node_mask) + ", type " +
               std::to_string(type) + ")");
    return hand_out(new standin_command_list(node_mask, type, standin, initial_state), riid, list);
}

}  // namespace platform::d3d12
