#pragma once
// The machine's processor and cache layout.
#include <cstdint>
#include <vector>

#include "platform/win32/win32.hpp"

namespace zel {

struct processor_info {
    std::uint64_t cores = 0;
    std::uint64_t logical_processors = 0;
    std::uint64_t packages = 0;
    std::uint64_t numa_nodes = 0;
    std::uint64_t cache_levels = 0;
    CACHE_DESCRIPTOR level1_instruction_cache{};
    CACHE_DESCRIPTOR level1_data_cache{};
    CACHE_DESCRIPTOR level2_cache{};
    CACHE_DESCRIPTOR level3_cache{};
    // Per logical processor (the first 64), the processors sharing its level 3
    // cache and its NUMA node.
    std::vector<std::uint64_t> level3_sharing;
    std::vector<std::uint64_t> numa_sharing;
    // Processors per NUMA node in report order; one entry holding the logical
    // processor count when the system reports no node.
    std::vector<std::uint64_t> numa_node_sizes;
};

// Throws win32_error when the system cannot describe its processors.
processor_info get_processor_info();

// Worker threads for a run whose settings leave the count open (0): the
// first processor count (cores), capped at 16.
std::size_t default_thread_count(const processor_info& info);

}  // namespace zel
