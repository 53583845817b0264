// What tests read back and control: the call trace, statistics, resource
// bytes, device removal, held query data and the count of live objects.
#include <cstdio>

#include "platform/d3d11/d3d11_objects.hpp"

namespace platform::d3d11 {
namespace {

struct trace_record {
    std::mutex lock;
    int scopes = 0;
    std::vector<std::string> lines;
};

trace_record& trace_state() {
    static trace_record instance;
    return instance;
}

std::atomic<std::int64_t> live_objects{0};

}  // namespace

bool tracing() {
    auto& t = trace_state();
    std::lock_guard guard(t.lock);
    return t.scopes > 0;
}

void trace_call(std::string text) {
    auto& t = trace_state();
    std::lock_guard guard(t.lock);
    if (t.scopes > 0) t.lines.push_back(std::move(text));
}

std::vector<std::string> call_trace() {
    auto& t = trace_state();
    std::lock_guard guard(t.lock);
    return t.lines;
}

scoped_call_trace::scoped_call_trace() {
    auto& t = trace_state();
    std::lock_guard guard(t.lock);
    if (t.scopes++ == 0) t.lines.clear();
}

scoped_call_trace::~scoped_call_trace() {
    auto& t = trace_state();
    std::lock_guard guard(t.lock);
    if (--t.scopes == 0) t.lines.clear();
}

std::string pointer_text(const void* pointer) {
    if (!pointer) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

void count_object(int change) { live_objects.fetch_add(change); }

std::size_t live_object_count() { return static_cast<std::size_t>(live_objects.load()); }

device_statistics statistics(ID3D11Device* device) {
    device_statistics s;
    standin_device* d = device_of(device);
    if (!d) return s;
    const auto& c = d->statistics();
    s.draws = c.draws.load();
    s.dispatches = c.dispatches.load();
    s.invalid_draws = c.invalid_draws.load();
    s.invalid_dispatches = c.invalid_dispatches.load();
    s.finished_command_lists = c.finished_lists.load();
    s.executed_command_lists = c.executed_lists.load();
    s.discards = c.discards.load();
    s.clears = c.clears.load();
    return s;
}

std::byte* resource_bytes(ID3D11Resource* resource) {
    resource_memory* memory = memory_of(resource);
    return memory ? memory->bytes() : nullptr;
}

std::size_t resource_byte_size(ID3D11Resource* resource) {
    resource_memory* memory = memory_of(resource);
    return memory ? memory->byte_size() : 0;
}

void remove_device(ID3D11Device* device, HRESULT reason) {
    if (standin_device* d = device_of(device)) d->remove(reason);
}

namespace {
std::atomic<bool> query_data_held{false};
}  // namespace

void hold_query_data(bool held) { query_data_held.store(held); }
bool query_data_is_held() { return query_data_held.load(); }

}  // namespace platform::d3d11
