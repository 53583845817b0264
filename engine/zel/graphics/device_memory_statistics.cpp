#include "engine/zel/graphics/device_memory_statistics.hpp"

#include <array>
#include <cstdio>

#include "engine/zel/graphics/texture_desc.hpp"

namespace zel::graphics::tools {
namespace {

constexpr std::int32_t stat_flag_count = 9;

std::string megabytes(std::uint64_t bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

std::string video_memory_line(IDXGIAdapter3* adapter, DXGI_MEMORY_SEGMENT_GROUP group) {
    DXGI_QUERY_VIDEO_MEMORY_INFO info{};
    // A failed query is reported as such rather than as figures of zero.
    if (!adapter || adapter->QueryVideoMemoryInfo(0, group, &info) != S_OK) return "unavailable";
    auto mib = [](std::uint64_t bytes) { return std::to_string(bytes >> 20) + " Mb"; };
    return "Budget: " + mib(info.Budget) + ", Current usage: " + mib(info.CurrentUsage) + ", Reserved " +
           mib(info.CurrentReservation) + ", Available to reserve " + mib(info.AvailableForReservation);
}

}  // namespace

struct device_memory_statistics::state {
    const void* log_registry;
    IDXGIAdapter3* adapter;
    std::map<key, group> groups;
    mutable light_mutex lock;

    ~state() {
        if (adapter) adapter->Release();
    }

    group& find_or_create(std::int32_t resource_kind, std::int32_t stat_flag, std::int32_t memory_kind) {
        group& g = groups[key{stat_flag, resource_kind, memory_kind}];
        g.resource_kind = resource_kind;
        g.memory_kind = memory_kind;
        g.stat_flag = stat_flag;
        return g;
    }
};

std::string memory_stat_flag_name(std::int32_t stat_flag) {
    static const char* const names[stat_flag_count] = {"heap",     "RTV",          "DSV",    "UAV",    "upload",
                                                       "readback", "copy_texture", "buffer", "texture"};
    if (stat_flag < 0 || stat_flag >= stat_flag_count) return "unknown_memory_stat_flag";
    return names[stat_flag];
}

std::string resource_kind_name(std::int32_t resource_kind) {
    switch (resource_kind) {
        case buffer_resource: return "buffer_resource";
        case texture_1d_resource: return "texture_1d_resource";
        case texture_2d_resource: return "texture_2d_resource";
        case texture_3d_resource: return "texture_3d_resource";
        default: return "unknown_resource";
    }
}

std::string memory_kind_name(std::int32_t memory_kind) {
    switch (memory_kind) {
        case 1: return "default_memory";
        case 2: return "upload_memory";
        case 3: return "readback_memory";
        case 4: return "immutable_memory";
        default: return "unknown_memory";
    }
}

device_memory_statistics::device_memory_statistics(const void* log_registry, IDXGIAdapter3* adapter)
    : state_(new state{log_registry, nullptr, {}, {}}) {
    if (adapter) adapter->AddRef();
    state_->adapter = adapter;
}

device_memory_statistics::~device_memory_statistics() = default;

void device_memory_statistics::add(std::int32_t resource_kind, std::uint64_t bytes, std::int32_t stat_flag,
                                   std::int32_t memory_kind) {
    light_mutex::scoped_lock guard(state_->lock);
    group& g = state_->find_or_create(resource_kind, stat_flag, memory_kind);
    g.bytes += bytes;
    g.count += 1;
    g.peak_bytes = std::max(g.peak_bytes, g.bytes);
    g.peak_count = std::max(g.peak_count, g.count);
}

void device_memory_statistics::remove(std::int32_t resource_kind, std::uint64_t bytes, std::int32_t stat_flag,
                                      std::int32_t memory_kind) {
    light_mutex::scoped_lock guard(state_->lock);
    group& g = state_->find_or_create(resource_kind, stat_flag, memory_kind);
    g.bytes -= bytes;
    g.count -= 1;
}

device_memory_statistics::group device_memory_statistics::group_of(std::int32_t resource_kind, std::int32_t stat_flag,
                                                                   std::int32_t memory_kind) const {
    light_mutex::scoped_lock guard(state_->lock);
    auto it = state_->groups.find(key{stat_flag, resource_kind, memory_kind});
    return it == state_->groups.end() ? group{resource_kind, memory_kind, stat_flag} : it->second;
}

std::string device_memory_statistics::summary() const {
    light_mutex::scoped_lock guard(state_->lock);
    std::array<std::uint64_t, stat_flag_count> sums{};
    for (const auto& [k, g] : state_->groups)
        if (g.stat_flag >= 0 && g.stat_flag < stat_flag_count) sums[g.stat_flag] += g.peak_bytes;
    std::uint64_t total = 0;
    std::string parts;
    for (std::int32_t flag = 0; flag < stat_flag_count; ++flag) {
        total += sums[flag];
        if (sums[flag] == 0) continue;
        if (!parts.empty()) parts += ", ";
        parts += memory_stat_flag_name(flag) + ": " + megabytes(sums[flag]) + " MB";
    }
    return "Memory (" + megabytes(total) + " MB): " + parts + "\n";
}

std::string device_memory_statistics::report() const {
    light_mutex::scoped_lock guard(state_->lock);
    std::uint64_t total = 0;
    std::string lines;
    for (const auto& [k, g] : state_->groups) {
        total += g.peak_bytes;
        lines += memory_stat_flag_name(g.stat_flag) + ", " + resource_kind_name(g.resource_kind) + ", " +
                 memory_kind_name(g.memory_kind) + ": " + megabytes(g.peak_bytes) + " MB\n";
    }
    IDXGIAdapter3* native = state_->adapter;
    return "Peak memory usage:\nTotal: " + megabytes(total) + " MB\n" + lines + "DirectX Memory Queries:" +
           "\n      Local      : " + video_memory_line(native, DXGI_MEMORY_SEGMENT_GROUP_LOCAL) +
           "\n      NonLocal: " + video_memory_line(native, DXGI_MEMORY_SEGMENT_GROUP_NON_LOCAL);
}

std::int32_t texture_stat_flag(std::uint32_t texture_flags, std::int32_t memory_kind) {
    if (texture_flags & texture_desc::render_target) return stat_rtv;
    if (texture_flags & texture_desc::depth_stencil) return stat_dsv;
    if (texture_flags & texture_desc::unordered_access) return stat_uav;
    if (memory_kind == 2) return stat_upload;
    if (memory_kind == 3) return stat_readback;
    if (texture_flags & texture_desc::shader_resource) return stat_texture;
    return stat_copy_texture;
}

void add_texture_memory(device_memory_statistics& statistics, std::int32_t resource_kind, std::uint64_t bytes,
                        std::uint32_t texture_flags, std::int32_t memory_kind) {
    statistics.add(resource_kind, bytes, texture_stat_flag(texture_flags, memory_kind), memory_kind);
}

}  // namespace zel::graphics::tools
