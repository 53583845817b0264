// The debug layer, its info queue and the call trace.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/d3d12/d3d12_objects.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d12 {
namespace {

struct debug_state {
    std::atomic<bool> enabled{false};
    std::atomic<bool> gpu_validation{false};
    std::atomic<bool> auto_name{false};
    std::atomic<bool> synchronized_queue_validation{false};
};

debug_state& debug() {
    static debug_state state;
    return state;
}

struct trace_state {
    std::mutex lock;
    int scopes = 0;
    std::vector<std::string> lines;
};

trace_state& trace() {
    static trace_state state;
    return state;
}

class standin_debug1 final : public com::ref_counted<ID3D12Debug1> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override { return com::query<ID3D12Debug1>(this, riid, object); }
    void EnableDebugLayer() override {
        trace_call("ID3D12Debug1::EnableDebugLayer");
        debug().enabled = true;
    }
    void SetEnableGPUBasedValidation(BOOL enable) override {
        trace_call("ID3D12Debug1::SetEnableGPUBasedValidation(" + std::to_string(enable) + ")");
        debug().gpu_validation = enable != FALSE;
    }
};

class standin_debug6 final : public com::ref_counted<ID3D12Debug6> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return com::query<ID3D12Debug6, ID3D12Debug>(this, riid, object);
    }
    void EnableDebugLayer() override {
        trace_call("ID3D12Debug6::EnableDebugLayer");
        debug().enabled = true;
    }
    void SetEnableGPUBasedValidation(BOOL enable) override {
        trace_call("ID3D12Debug6::SetEnableGPUBasedValidation(" + std::to_string(enable) + ")");
        debug().gpu_validation = enable != FALSE;
    }
    void SetEnableSynchronizedCommandQueueValidation(BOOL enable) override {
        trace_call("ID3D12Debug6::SetEnableSynchronizedCommandQueueValidation(" + std::to_string(enable) + ")");
        debug().synchronized_queue_validation = enable != FALSE;
    }
    void SetEnableAutoName(BOOL enable) override {
        trace_call("ID3D12Debug6::SetEnableAutoName(" + std::to_string(enable) + ")");
        debug().auto_name = enable != FALSE;
    }
};

class standin_debug final : public com::ref_counted<ID3D12Debug> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        // The newer interface is a separate object over the same state.
        if (riid == IID_ID3D12Debug1) {
            if (!object) return E_POINTER;
            *object = nullptr;
            if (HRESULT fault = com::take_query_fault("ID3D12Debug1"); fault != S_OK) return fault;
            *object = static_cast<ID3D12Debug1*>(new standin_debug1());
            return S_OK;
        }
        if (riid == IID_ID3D12Debug6) {
            if (!object) return E_POINTER;
            *object = nullptr;
            if (HRESULT fault = com::take_query_fault("ID3D12Debug6"); fault != S_OK) return fault;
            *object = static_cast<ID3D12Debug6*>(new standin_debug6());
            return S_OK;
        }
        return com::query<ID3D12Debug>(this, riid, object);
    }
    void EnableDebugLayer() override {
        trace_call("ID3D12Debug::EnableDebugLayer");
        debug().enabled = true;
    }
};

template <class T>
bool listed(const std::vector<T>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool tracing() {
    auto& t = trace();
    std::lock_guard guard(t.lock);
    return t.scopes > 0;
}

void trace_call(std::string text) {
    auto& t = trace();
    std::lock_guard guard(t.lock);
    if (t.scopes > 0) t.lines.push_back(std::move(text));
}

std::vector<std::string> call_trace() {
    auto& t = trace();
    std::lock_guard guard(t.lock);
    return t.lines;
}

scoped_call_trace::scoped_call_trace() {
    auto& t = trace();
    std::lock_guard guard(t.lock);
    if (t.scopes++ == 0) t.lines.clear();
}

scoped_call_trace::~scoped_call_trace() {
    auto& t = trace();
    std::lock_guard guard(t.lock);
    if (--t.scopes == 0) t.lines.clear();
}

bool debug_layer_enabled() { return debug().enabled; }
bool gpu_based_validation_enabled() { return debug().gpu_validation; }
bool auto_name_enabled() { return debug().auto_name; }
bool synchronized_queue_validation_enabled() { return debug().synchronized_queue_validation; }
void reset_debug_layer() {
    debug().enabled = false;
    debug().gpu_validation = false;
    debug().auto_name = false;
    debug().synchronized_queue_validation = false;
}

HRESULT standin_info_queue::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12InfoQueue>(this, riid, object);
}

HRESULT standin_info_queue::SetBreakOnSeverity(D3D12_MESSAGE_SEVERITY severity, BOOL enable) {
    if (auto f = platform::take_fault("ID3D12InfoQueue::SetBreakOnSeverity")) return static_cast<HRESULT>(*f);
    if (severity < D3D12_MESSAGE_SEVERITY_CORRUPTION || severity > D3D12_MESSAGE_SEVERITY_MESSAGE) return E_INVALIDARG;
    trace_call("ID3D12InfoQueue::SetBreakOnSeverity(" + std::to_string(severity) + ", " + std::to_string(enable) +
               ")");
    std::lock_guard guard(lock_);
    break_on_[severity] = enable != FALSE;
    return S_OK;
}

BOOL standin_info_queue::GetBreakOnSeverity(D3D12_MESSAGE_SEVERITY severity) {
    if (severity < D3D12_MESSAGE_SEVERITY_CORRUPTION || severity > D3D12_MESSAGE_SEVERITY_MESSAGE) return FALSE;
    std::lock_guard guard(lock_);
    return break_on_[severity] ? TRUE : FALSE;
}

HRESULT standin_info_queue::PushStorageFilter(const D3D12_INFO_QUEUE_FILTER* f) {
    if (auto fault = platform::take_fault("ID3D12InfoQueue::PushStorageFilter")) return static_cast<HRESULT>(*fault);
    if (!f) return E_INVALIDARG;
    const auto& deny = f->DenyList;
    if ((deny.NumCategories && !deny.pCategoryList) || (deny.NumSeverities && !deny.pSeverityList) ||
        (deny.NumIDs && !deny.pIDList))
        return E_INVALIDARG;
    filter added;
    added.deny_categories.assign(deny.pCategoryList, deny.pCategoryList + deny.NumCategories);
    added.deny_severities.assign(deny.pSeverityList, deny.pSeverityList + deny.NumSeverities);
    added.deny_ids.assign(deny.pIDList, deny.pIDList + deny.NumIDs);
    trace_call("ID3D12InfoQueue::PushStorageFilter(" + std::to_string(deny.NumSeverities) + " severities, " +
               std::to_string(deny.NumIDs) + " identifiers denied)");
    std::lock_guard guard(lock_);
    filters_.push_back(std::move(added));
    return S_OK;
}

void standin_info_queue::PopStorageFilter() {
    std::lock_guard guard(lock_);
    if (!filters_.empty()) filters_.pop_back();
}

HRESULT standin_info_queue::AddMessage(D3D12_MESSAGE_CATEGORY category, D3D12_MESSAGE_SEVERITY severity,
                                       D3D12_MESSAGE_ID id, const char* description) {
    if (!description) return E_INVALIDARG;
    std::lock_guard guard(lock_);
    // Only the filter on top of the stack applies, as on the platform.
    if (!filters_.empty()) {
        const filter& f = filters_.back();
        if (listed(f.deny_categories, category) || listed(f.deny_severities, severity) || listed(f.deny_ids, id))
            return S_OK;
    }
    messages_.push_back({category, severity, id, description});
    return S_OK;
}

UINT64 standin_info_queue::GetNumStoredMessages() {
    std::lock_guard guard(lock_);
    return messages_.size();
}

std::vector<const standin_info_queue::stored_message*> standin_info_queue::retrievable() const {
    const retrieval_filter& f = retrieval_;
    std::vector<const stored_message*> passing;
    for (const stored_message& m : messages_) {
        if (listed(f.deny.deny_categories, m.category) || listed(f.deny.deny_severities, m.severity) ||
            listed(f.deny.deny_ids, m.id))
            continue;
        if ((!f.allow_categories.empty() && !listed(f.allow_categories, m.category)) ||
            (!f.allow_severities.empty() && !listed(f.allow_severities, m.severity)) ||
            (!f.allow_ids.empty() && !listed(f.allow_ids, m.id)))
            continue;
        passing.push_back(&m);
    }
    return passing;
}

HRESULT standin_info_queue::AddRetrievalFilterEntries(const D3D12_INFO_QUEUE_FILTER* f) {
    if (auto fault = platform::take_fault("ID3D12InfoQueue::AddRetrievalFilterEntries"))
        return static_cast<HRESULT>(*fault);
    if (!f) return E_INVALIDARG;
    for (const D3D12_INFO_QUEUE_FILTER_DESC* list : {&f->AllowList, &f->DenyList})
        if ((list->NumCategories && !list->pCategoryList) || (list->NumSeverities && !list->pSeverityList) ||
            (list->NumIDs && !list->pIDList))
            return E_INVALIDARG;
    auto append = [](auto& to, const auto* from, UINT count) {
        if (count) to.insert(to.end(), from, from + count);
    };
    trace_call("ID3D12InfoQueue::AddRetrievalFilterEntries(" + std::to_string(f->AllowList.NumSeverities) +
               " severities allowed, " + std::to_string(f->DenyList.NumSeverities) + " severities denied)");
    std::lock_guard guard(lock_);
    append(retrieval_.allow_categories, f->AllowList.pCategoryList, f->AllowList.NumCategories);
    append(retrieval_.allow_severities, f->AllowList.pSeverityList, f->AllowList.NumSeverities);
    append(retrieval_.allow_ids, f->AllowList.pIDList, f->AllowList.NumIDs);
    append(retrieval_.deny.deny_categories, f->DenyList.pCategoryList, f->DenyList.NumCategories);
    append(retrieval_.deny.deny_severities, f->DenyList.pSeverityList, f->DenyList.NumSeverities);
    append(retrieval_.deny.deny_ids, f->DenyList.pIDList, f->DenyList.NumIDs);
    return S_OK;
}

UINT64 standin_info_queue::GetNumStoredMessagesAllowedByRetrievalFilter() {
    std::lock_guard guard(lock_);
    return retrievable().size();
}

void standin_info_queue::ClearStoredMessages() {
    trace_call("ID3D12InfoQueue::ClearStoredMessages");
    std::lock_guard guard(lock_);
    messages_.clear();
}

HRESULT standin_info_queue::GetMessage(UINT64 index, D3D12_MESSAGE* message, SIZE_T* length) {
    if (auto fault = platform::take_fault("ID3D12InfoQueue::GetMessage")) return static_cast<HRESULT>(*fault);
    if (!length) return E_INVALIDARG;
    std::lock_guard guard(lock_);
    const auto passing = retrievable();
    if (index >= passing.size()) return E_INVALIDARG;
    const stored_message& m = *passing[index];
    const SIZE_T needed = sizeof(D3D12_MESSAGE) + m.text.size() + 1;
    if (!message) {
        *length = needed;
        return S_FALSE;
    }
    if (*length < needed) return E_INVALIDARG;
    char* text = reinterpret_cast<char*>(message + 1);
    std::memcpy(text, m.text.c_str(), m.text.size() + 1);
    *message = {m.category, m.severity, m.id, text, m.text.size() + 1};
    return S_OK;
}

}  // namespace platform::d3d12

HRESULT D3D12GetDebugInterface(REFIID riid, void** debug) {
    if (auto f = platform::take_fault("D3D12GetDebugInterface")) return static_cast<HRESULT>(*f);
    if (!debug) return E_INVALIDARG;
    *debug = nullptr;
    platform::d3d12::trace_call("D3D12GetDebugInterface");
    return platform::d3d12::hand_out(new platform::d3d12::standin_debug(), riid, debug);
}
