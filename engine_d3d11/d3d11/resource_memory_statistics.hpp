#pragma once
// Bytes and counts of the resources a device holds, by kind, with their
// peaks; written to the log when the device's resources end.
#include <cstdint>
#include <map>

#include "engine/zel/light_mutex.hpp"
#include "engine/zel/logging/log_registry.hpp"
namespace zel::inline d3d11 {

enum resource_kind : std::int32_t {
    resource_kind_buffer = 1,
    resource_kind_texture_1d = 2,
    resource_kind_texture_2d = 3,
    resource_kind_texture_3d = 4,
};

class resource_memory_statistics {
public:
    struct record {
        std::int32_t kind = 0;
        std::uint64_t bytes = 0;
        std::uint64_t peak_bytes = 0;
        std::uint64_t count = 0;
        std::uint64_t peak_count = 0;
    };

    explicit resource_memory_statistics(zel::logging::log_registry* log) : m_log(log) {}
    // Writes, for each kind in increasing order, "<kind name>:" and
    // "<peak bytes> bytes".
    ~resource_memory_statistics();
    resource_memory_statistics(const resource_memory_statistics&) = delete;
    resource_memory_statistics& operator=(const resource_memory_statistics&) = delete;

    void add(std::int32_t kind, std::uint64_t bytes);
    // Takes one resource of that size off; the peaks stay.
    void remove(std::int32_t kind, std::uint64_t bytes);
    // The record of a kind (all zero for a kind never used).
    record of(std::int32_t kind) const;

    // "buffer_resource", ..., "unknown_resource".
    static const char* kind_name(std::int32_t kind);

private:
    zel::logging::log_registry* m_log;
    std::map<std::int32_t, record> m_records;
    mutable zel::light_mutex m_lock;
};

}  // namespace zel::d3d11
