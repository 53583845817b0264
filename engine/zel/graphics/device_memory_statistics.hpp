#pragma once
// Counts the GPU memory the engine allocates, grouped by what it holds
// (resource kind), where it lives (memory kind) and what it is for (stat
// flag), with the peak of every group; prints a one-line summary and a full
// report with the adapter's video-memory budget.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/zel/light_mutex.hpp"
#include "platform/dxgi/dxgi.hpp"

namespace zel::graphics::tools {

// Resource kinds.
inline constexpr std::int32_t heap_resource = 0;
inline constexpr std::int32_t buffer_resource = 1;
inline constexpr std::int32_t texture_1d_resource = 2;
inline constexpr std::int32_t texture_2d_resource = 3;
inline constexpr std::int32_t texture_3d_resource = 4;

// Stat flags.
enum memory_stat_flag : std::int32_t {
    stat_heap = 0,
    stat_rtv = 1,
    stat_dsv = 2,
    stat_uav = 3,
    stat_upload = 4,
    stat_readback = 5,
    stat_copy_texture = 6,
    stat_buffer = 7,
    stat_texture = 8,
};

// "heap", "RTV", ... "texture"; "unknown_memory_stat_flag" for others.
std::string memory_stat_flag_name(std::int32_t stat_flag);
// "buffer_resource", ... ; "unknown_resource" for others (heaps too).
std::string resource_kind_name(std::int32_t resource_kind);
// "default_memory", ... ; "unknown_memory" for others, 5 included.
std::string memory_kind_name(std::int32_t memory_kind);

class device_memory_statistics {
public:
    struct group {
        std::int32_t resource_kind = 0;
        std::int32_t memory_kind = 0;
        std::int32_t stat_flag = 0;
        std::uint64_t bytes = 0;
        std::uint64_t peak_bytes = 0;
        std::uint64_t count = 0;
        std::uint64_t peak_count = 0;
    };

    // The log registry is kept for the device's logger; the adapter (may be
    // null; a reference is held) answers the video-memory queries of the
    // report. Throws any_error "light_mutex construction failed" when the
    // lock cannot be made.
    device_memory_statistics(const void* log_registry, IDXGIAdapter3* adapter);
    ~device_memory_statistics();
    device_memory_statistics(const device_memory_statistics&) = delete;
    device_memory_statistics& operator=(const device_memory_statistics&) = delete;

    void add(std::int32_t resource_kind, std::uint64_t bytes, std::int32_t stat_flag, std::int32_t memory_kind);
    // One allocation less; peaks are never lowered. The current counters
    // use modular arithmetic, so an early remove is balanced by its add.
    void remove(std::int32_t resource_kind, std::uint64_t bytes, std::int32_t stat_flag, std::int32_t memory_kind);

    // "Memory (<total> MB): <name>: <peak> MB, ...\n" over the stat flags
    // 0 to 8 with a non-zero peak sum.
    std::string summary() const;
    // Every group's peak, then the adapter's local and non-local budgets.
    std::string report() const;

    // A copy of one group (all zero when it was never used).
    group group_of(std::int32_t resource_kind, std::int32_t stat_flag, std::int32_t memory_kind) const;

private:
    using key = std::tuple<std::int32_t, std::int32_t, std::int32_t>;  // stat flag, resource kind, memory kind
    struct state;
    std::unique_ptr<state> state_;
};

// Chooses the texture's stat flag from its usage flags (texture_desc) and
// memory kind, then adds it.
void add_texture_memory(device_memory_statistics& statistics, std::int32_t resource_kind, std::uint64_t bytes,
                        std::uint32_t texture_flags, std::int32_t memory_kind);
std::int32_t texture_stat_flag(std::uint32_t texture_flags, std::int32_t memory_kind);

}  // namespace zel::graphics::tools
