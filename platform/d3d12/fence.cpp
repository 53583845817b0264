#include <algorithm>

#include "platform/d3d12/command_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d12 {

standin_fence::standin_fence(UINT64 initial_value, D3D12_FENCE_FLAGS flags)
    : completed_(initial_value), flags_(flags) {}

HRESULT standin_fence::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12Fence, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object>(this, riid, object);
}

UINT64 standin_fence::GetCompletedValue() {
    std::lock_guard guard(lock_);
    return completed_;
}

HRESULT standin_fence::SetEventOnCompletion(UINT64 value, HANDLE event) {
    if (auto f = platform::take_fault("ID3D12Fence::SetEventOnCompletion")) return static_cast<HRESULT>(*f);
    std::unique_lock guard(lock_);
    if (completed_ >= value) {
        if (event) SetEvent(event);
        return S_OK;
    }
    if (!event) {
        reached_.wait(guard, [&] { return completed_ >= value; });
        return S_OK;
    }
    waiters_.push_back({value, event});
    return S_OK;
}

HRESULT standin_fence::Signal(UINT64 value) {
    if (auto f = platform::take_fault("ID3D12Fence::Signal")) return static_cast<HRESULT>(*f);
    complete(value);
    return S_OK;
}

void standin_fence::complete(UINT64 value) {
    std::vector<HANDLE> due;
    {
        std::lock_guard guard(lock_);
        completed_ = value;
        auto reached = [&](const waiter& w) { return w.value <= value; };
        for (const auto& w : waiters_)
            if (reached(w)) due.push_back(w.event);
        waiters_.erase(std::remove_if(waiters_.begin(), waiters_.end(), reached), waiters_.end());
    }
    reached_.notify_all();
    for (HANDLE e : due) SetEvent(e);
    // Queues waiting for this fence may go on.
    wake_waiting_queues();
}

}  // namespace platform::d3d12
