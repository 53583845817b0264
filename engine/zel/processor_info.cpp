#include "engine/zel/processor_info.hpp"

#include <algorithm>

#include "engine/zel/win32_error.hpp"

namespace zel {

processor_info get_processor_info() {
    DWORD length = 0;
    if (GetLogicalProcessorInformation(nullptr, &length)) throw win32_error("GetLogicalProcessorInformation", "processor_info");
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) throw win32_error("Failed to retrieve processor information");

    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> entries(length / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
    if (GetLogicalProcessorInformation(entries.data(), &length) != TRUE)
        throw win32_error("GetLogicalProcessorInformation", "processor_info");
    entries.resize(length / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));

    processor_info info;
    info.level3_sharing.assign(64, 0);
    info.numa_sharing.assign(64, 0);
    auto for_each_bit = [](std::uint64_t mask, auto&& f) {
        for (unsigned b = 0; b < 64; ++b)
            if (mask & (std::uint64_t{1} << b)) f(b);
    };
    for (const auto& e : entries) {
        const std::uint64_t mask = e.ProcessorMask;
        switch (e.Relationship) {
            case RelationProcessorCore: ++info.cores; break;
            case RelationNumaNode:
                ++info.numa_nodes;
                for_each_bit(mask, [&](unsigned b) { info.numa_sharing[b] |= mask; });
                info.numa_node_sizes.push_back(static_cast<std::uint64_t>(__builtin_popcountll(mask)));
                break;
            case RelationCache: {
                const auto& c = e.Cache;
                info.cache_levels = std::max<std::uint64_t>(info.cache_levels, c.Level);
                if (c.Level == 1 && c.Type == CacheInstruction) info.level1_instruction_cache = c;
                if (c.Level == 1 && c.Type == CacheData) info.level1_data_cache = c;
                if (c.Level == 2 && c.Type == CacheUnified) info.level2_cache = c;
                if (c.Level == 3 && c.Type == CacheUnified) {
                    info.level3_cache = c;
                    for_each_bit(mask, [&](unsigned b) { info.level3_sharing[b] |= mask; });
                }
                break;
            }
            case RelationProcessorPackage:
                ++info.packages;
                info.logical_processors += static_cast<std::uint64_t>(__builtin_popcountll(mask));
                break;
        }
    }
    if (info.numa_node_sizes.empty()) info.numa_node_sizes.push_back(info.logical_processors);
    return info;
}

std::size_t default_thread_count(const processor_info& info) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(info.cores, 16));
}

}  // namespace zel
