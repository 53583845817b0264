// Processor topology from sysfs, and the computer name.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"
#include "platform/win32/win32.hpp"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> read_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// "0-3,8,10-11" -> mask of the processors below 64.
std::uint64_t parse_cpu_list(const std::string& list) {
    std::uint64_t mask = 0;
    std::size_t pos = 0;
    while (pos < list.size()) {
        std::size_t end = list.find(',', pos);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(pos, end - pos);
        pos = end + 1;
        if (item.empty()) continue;
        unsigned long first = 0, last = 0;
        try {
            const std::size_t dash = item.find('-');
            first = std::stoul(item.substr(0, dash));
            last = dash == std::string::npos ? first : std::stoul(item.substr(dash + 1));
        } catch (const std::exception&) {
            continue;
        }
        for (unsigned long cpu = first; cpu <= last && cpu < 64; ++cpu) mask |= std::uint64_t{1} << cpu;
    }
    return mask;
}

// "32K", "1024K", "16M" -> bytes.
DWORD parse_size(const std::string& text) {
    if (text.empty()) return 0;
    std::uint64_t value = 0;
    try {
        value = std::stoull(text);
    } catch (const std::exception&) {
        return 0;
    }
    switch (text.back()) {
        case 'K': value <<= 10; break;
        case 'M': value <<= 20; break;
        case 'G': value <<= 30; break;
        default: break;
    }
    return static_cast<DWORD>(std::min<std::uint64_t>(value, 0xFFFFFFFFu));
}

std::vector<unsigned> numbered_entries(const fs::path& folder, const std::string& prefix) {
    std::vector<unsigned> numbers;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        numbers.push_back(static_cast<unsigned>(std::stoul(digits)));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> read_topology(const fs::path& root) {
    const fs::path cpu_root = root / "devices/system/cpu";
    std::map<std::pair<int, int>, std::uint64_t> cores;  // (package, core) -> mask, in first-seen order below
    std::vector<std::pair<int, int>> core_order;
    std::map<int, std::uint64_t> packages;
    struct cache_key {
        int level;
        PROCESSOR_CACHE_TYPE type;
        std::uint64_t mask;
        bool operator<(const cache_key& o) const {
            return std::tie(level, type, mask) < std::tie(o.level, o.type, o.mask);
        }
    };
    std::set<cache_key> seen_caches;
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> caches;

    for (unsigned cpu : numbered_entries(cpu_root, "cpu")) {
        if (cpu >= 64) continue;
        const fs::path dir = cpu_root / ("cpu" + std::to_string(cpu));
        const std::uint64_t bit = std::uint64_t{1} << cpu;
        int package = 0, core = static_cast<int>(cpu);
        if (auto v = read_line(dir / "topology/physical_package_id")) package = std::stoi(*v);
        if (auto v = read_line(dir / "topology/core_id")) core = std::stoi(*v);
        const auto key = std::make_pair(package, core);
        if (!cores.count(key)) core_order.push_back(key);
        cores[key] |= bit;
        packages[package] |= bit;

        for (unsigned index : numbered_entries(dir / "cache", "index")) {
            const fs::path cache = dir / "cache" / ("index" + std::to_string(index));
            const auto level = read_line(cache / "level");
            const auto type = read_line(cache / "type");
            if (!level || !type) continue;
            PROCESSOR_CACHE_TYPE kind = CacheUnified;
            if (*type == "Data") kind = CacheData;
            else if (*type == "Instruction") kind = CacheInstruction;
            std::uint64_t mask = bit;
            if (auto shared = read_line(cache / "shared_cpu_list")) mask = parse_cpu_list(*shared) | bit;
            const cache_key k{std::stoi(*level), kind, mask};
            if (!seen_caches.insert(k).second) continue;
            SYSTEM_LOGICAL_PROCESSOR_INFORMATION entry{};
            entry.ProcessorMask = mask;
            entry.Relationship = RelationCache;
            entry.Cache.Level = static_cast<BYTE>(k.level);
            entry.Cache.Type = kind;
            if (auto v = read_line(cache / "size")) entry.Cache.Size = parse_size(*v);
            if (auto v = read_line(cache / "coherency_line_size")) entry.Cache.LineSize = static_cast<WORD>(std::stoul(*v));
            if (auto v = read_line(cache / "ways_of_associativity"))
                entry.Cache.Associativity = static_cast<BYTE>(std::min(255ul, std::stoul(*v)));
            caches.push_back(entry);
        }
    }

    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> entries;
    for (const auto& key : core_order) {
        SYSTEM_LOGICAL_PROCESSOR_INFORMATION entry{};
        entry.ProcessorMask = cores[key];
        entry.Relationship = RelationProcessorCore;
        entry.ProcessorCore.Flags = __builtin_popcountll(cores[key]) > 1 ? 1 : 0;
        entries.push_back(entry);
    }
    entries.insert(entries.end(), caches.begin(), caches.end());
    for (const auto& [package, mask] : packages) {
        SYSTEM_LOGICAL_PROCESSOR_INFORMATION entry{};
        entry.ProcessorMask = mask;
        entry.Relationship = RelationProcessorPackage;
        entries.push_back(entry);
    }
    const fs::path node_root = root / "devices/system/node";
    for (unsigned node : numbered_entries(node_root, "node")) {
        const auto list = read_line(node_root / ("node" + std::to_string(node)) / "cpulist");
        if (!list) continue;
        SYSTEM_LOGICAL_PROCESSOR_INFORMATION entry{};
        entry.ProcessorMask = parse_cpu_list(*list);
        entry.Relationship = RelationNumaNode;
        entry.NumaNode.NodeNumber = node;
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace

BOOL GetLogicalProcessorInformation(SYSTEM_LOGICAL_PROCESSOR_INFORMATION* buffer, DWORD* length) {
    if (auto fault = platform::take_fault("GetLogicalProcessorInformation")) {
        SetLastError(static_cast<DWORD>(*fault));
        return FALSE;
    }
    if (!length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto entries = read_topology(platform::machine().sysfs_root);
    const DWORD needed = static_cast<DWORD>(entries.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
    if (!buffer || *length < needed) {
        *length = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, entries.data(), needed);
    *length = needed;
    return TRUE;
}

BOOL GetComputerNameW(LPWSTR buffer, DWORD* size) {
    if (auto fault = platform::take_fault("GetComputerNameW")) {
        SetLastError(static_cast<DWORD>(*fault));
        return FALSE;
    }
    std::string name = platform::machine().computer_name;
    if (name.empty()) {
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "localhost");
        name = host;
        // Like the NetBIOS name: upper case, at most 15 characters.
        name = name.substr(0, name.find('.')).substr(0, 15);
        for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::wstring wide = platform::win32::widen(name);
    if (!buffer || !size || *size <= wide.size()) {
        if (size) *size = static_cast<DWORD>(wide.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
    *size = static_cast<DWORD>(wide.size());
    return TRUE;
}
