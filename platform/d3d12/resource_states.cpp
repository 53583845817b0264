// Resource-state tracking: the states each subresource is in as the queues
// run the lists, with the platform's implicit promotion from COMMON and
// decay back to it, and the barriers whose "before" does not match.
#include <algorithm>
#include <atomic>
#include <set>

#include "platform/d3d12/d3d12_objects.hpp"

namespace platform::d3d12 {
namespace {

constexpr UINT read_only_states = D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER | D3D12_RESOURCE_STATE_INDEX_BUFFER |
                                  D3D12_RESOURCE_STATE_DEPTH_READ | D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE |
                                  D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_INDIRECT_ARGUMENT |
                                  D3D12_RESOURCE_STATE_COPY_SOURCE;
// What a texture without simultaneous access may be promoted to.
constexpr UINT texture_promotable_states = D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE |
                                           D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE |
                                           D3D12_RESOURCE_STATE_COPY_DEST | D3D12_RESOURCE_STATE_COPY_SOURCE;

struct mismatch_log {
    std::mutex lock;
    std::vector<barrier_mismatch> mismatches;
    std::atomic<std::uint64_t> count{0};
};

mismatch_log& mismatches() {
    static mismatch_log log;
    return log;
}

// The submission running on this thread: its queue type and what it
// touched. Resources are referenced while listed.
struct submission {
    D3D12_COMMAND_LIST_TYPE queue_type = D3D12_COMMAND_LIST_TYPE_DIRECT;
    std::set<standin_resource*> touched;
};
thread_local submission* running = nullptr;

void touch(standin_resource* resource) {
    if (running && running->touched.insert(resource).second) resource->AddRef();
}

bool simultaneous(const D3D12_RESOURCE_DESC& desc) {
    return desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER ||
           (desc.Flags & D3D12_RESOURCE_FLAG_ALLOW_SIMULTANEOUS_ACCESS) != 0;
}

bool read_only(UINT state) { return state != 0 && (state & ~read_only_states) == 0; }

// Whether a subresource in COMMON may be promoted to `state` by its first
// use.
bool promotable(const D3D12_RESOURCE_DESC& desc, UINT state) {
    if (simultaneous(desc))
        return (state & (D3D12_RESOURCE_STATE_DEPTH_WRITE | D3D12_RESOURCE_STATE_DEPTH_READ)) == 0;
    return state != 0 && (state & ~texture_promotable_states) == 0;
}

void record_mismatch(standin_resource* resource, UINT subresource, UINT expected, UINT found) {
    std::string name = object_name(resource);
    if (name.empty()) name = pointer_text(static_cast<ID3D12Resource*>(resource));
    barrier_mismatch m{std::move(name), subresource, static_cast<D3D12_RESOURCE_STATES>(expected),
                       static_cast<D3D12_RESOURCE_STATES>(found)};
    trace_call(describe(m));
    auto& log = mismatches();
    std::lock_guard guard(log.lock);
    log.mismatches.push_back(std::move(m));
    ++log.count;
}

// One subresource's transition, with the lock held. Returns false (and
// changes nothing) for a "before" that neither matches nor can be reached by
// promotion.
bool matches_before(tracked_states& tracked, const D3D12_RESOURCE_DESC& desc, UINT index, UINT before) {
    const UINT current = tracked.states[index];
    if (current == before) return true;
    if (current == D3D12_RESOURCE_STATE_COMMON) return promotable(desc, before);
    // A promoted read-only state takes further read-only states on use.
    return tracked.promoted[index] && read_only(before) && promotable(desc, before);
}

}  // namespace

UINT subresource_count(const D3D12_RESOURCE_DESC& desc) {
    if (desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER) return 1;
    const UINT mips = std::max<UINT>(desc.MipLevels, 1);
    const UINT slices = desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE3D ? 1 : std::max<UINT>(desc.DepthOrArraySize, 1);
    const bool stencil = desc.Format == DXGI_FORMAT_D24_UNORM_S8_UINT || desc.Format == DXGI_FORMAT_R24G8_TYPELESS ||
                         desc.Format == DXGI_FORMAT_D32_FLOAT_S8X24_UINT || desc.Format == DXGI_FORMAT_R32G8X24_TYPELESS;
    return mips * slices * (stencil ? 2 : 1);
}

void run_tracked_submission(D3D12_COMMAND_LIST_TYPE queue_type, const std::function<void()>& work) {
    submission current{queue_type, {}};
    submission* outer = running;
    running = &current;
    struct restore {
        submission* outer;
        submission& current;
        ~restore() {
            running = outer;
            for (standin_resource* resource : current.touched) {
                tracked_states& tracked = resource->states();
                const D3D12_RESOURCE_DESC desc = resource->GetDesc();
                const bool all = current.queue_type == D3D12_COMMAND_LIST_TYPE_COPY || simultaneous(desc);
                {
                    std::lock_guard guard(tracked.lock);
                    for (std::size_t i = 0; i < tracked.states.size(); ++i) {
                        if (all || (tracked.promoted[i] && read_only(tracked.states[i])))
                            tracked.states[i] = D3D12_RESOURCE_STATE_COMMON;
                        tracked.promoted[i] = false;
                    }
                }
                resource->Release();
            }
        }
    } at_end{outer, current};
    work();
}

void track_barrier(const D3D12_RESOURCE_BARRIER& barrier) {
    if (barrier.Type != D3D12_RESOURCE_BARRIER_TYPE_TRANSITION) return;
    auto* resource = dynamic_cast<standin_resource*>(barrier.Transition.pResource);
    if (!resource) return;
    touch(resource);
    const bool check = (barrier.Flags & D3D12_RESOURCE_BARRIER_FLAG_END_ONLY) == 0;
    const bool change = (barrier.Flags & D3D12_RESOURCE_BARRIER_FLAG_BEGIN_ONLY) == 0;
    const UINT before = barrier.Transition.StateBefore;
    const UINT after = barrier.Transition.StateAfter;
    const D3D12_RESOURCE_DESC desc = resource->GetDesc();
    tracked_states& tracked = resource->states();
    std::vector<std::pair<UINT, UINT>> wrong;  // subresource, found
    {
        std::lock_guard guard(tracked.lock);
        const UINT count = static_cast<UINT>(tracked.states.size());
        const UINT first = barrier.Transition.Subresource == D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES
                               ? 0
                               : barrier.Transition.Subresource;
        const UINT end = barrier.Transition.Subresource == D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES ? count : first + 1;
        if (first >= count) {
            // A subresource the resource does not have matches nothing.
            wrong.emplace_back(first, D3D12_RESOURCE_STATE_COMMON);
        } else {
            for (UINT i = first; i < end; ++i) {
                if (check && !matches_before(tracked, desc, i, before)) wrong.emplace_back(i, tracked.states[i]);
                if (change) {
                    tracked.states[i] = static_cast<D3D12_RESOURCE_STATES>(after);
                    tracked.promoted[i] = false;
                }
            }
        }
    }
    for (const auto& [subresource, found] : wrong) record_mismatch(resource, subresource, before, found);
}

bool track_access(standin_resource* resource, UINT subresource, D3D12_RESOURCE_STATES state) {
    if (!resource) return false;
    touch(resource);
    const D3D12_RESOURCE_DESC desc = resource->GetDesc();
    tracked_states& tracked = resource->states();
    std::lock_guard guard(tracked.lock);
    const UINT count = static_cast<UINT>(tracked.states.size());
    const UINT first = subresource == D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES ? 0 : subresource;
    const UINT end = subresource == D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES ? count : first + 1;
    if (first >= count) return false;
    bool in_state = true;
    for (UINT i = first; i < end; ++i) {
        const UINT current = tracked.states[i];
        if ((current & state) == state) continue;
        const bool from_common = current == D3D12_RESOURCE_STATE_COMMON;
        const bool widen = tracked.promoted[i] && read_only(current) && read_only(state);
        if ((from_common || widen) && promotable(desc, state)) {
            tracked.states[i] = static_cast<D3D12_RESOURCE_STATES>(from_common ? state : (current | state));
            tracked.promoted[i] = true;
            continue;
        }
        in_state = false;
    }
    return in_state;
}

std::vector<barrier_mismatch> barrier_mismatches() {
    auto& log = mismatches();
    std::lock_guard guard(log.lock);
    return log.mismatches;
}

std::uint64_t barrier_mismatch_count() { return mismatches().count.load(); }

void reset_barrier_mismatches() {
    auto& log = mismatches();
    std::lock_guard guard(log.lock);
    log.mismatches.clear();
    log.count = 0;
}

std::string describe(const barrier_mismatch& m) {
    return "Barrier mismatch on \"" + m.resource + "\" subresource " + std::to_string(m.subresource) +
           ": expected state " + std::to_string(m.expected) + ", found " + std::to_string(m.found);
}

D3D12_RESOURCE_STATES tracked_state(ID3D12Resource* resource, UINT subresource) {
    auto* standin = dynamic_cast<standin_resource*>(resource);
    if (!standin) return D3D12_RESOURCE_STATE_COMMON;
    tracked_states& tracked = standin->states();
    std::lock_guard guard(tracked.lock);
    return subresource < tracked.states.size() ? tracked.states[subresource] : D3D12_RESOURCE_STATE_COMMON;
}

std::optional<D3D12_CLEAR_VALUE> optimized_clear_value(ID3D12Resource* resource) {
    auto* standin = dynamic_cast<standin_resource*>(resource);
    if (!standin) return std::nullopt;
    return standin->clear_value();
}

}  // namespace platform::d3d12
