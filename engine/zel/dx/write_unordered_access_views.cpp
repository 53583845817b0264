#include "engine/zel/dx/write_unordered_access_views.hpp"

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/native_utility.hpp"

namespace zel::graphics::dx {
namespace {

ID3D12Resource* node_resource(const native_resource& resource, std::size_t node) {
    return resource.empty() ? nullptr : native_ptr<ID3D12Resource>(resource.afr_data(node));
}

}  // namespace

native_unordered_table write_unordered_access_views(ID3D12Device* device, std::int32_t node_count,
                                                    const native_unordered_table& table, std::int32_t first_slot,
                                                    std::uint32_t count, const native_resource* resources,
                                                    const native_resource* counters,
                                                    const unordered_view_desc* views) {
    const auto increment = static_cast<std::uint64_t>(static_cast<std::int64_t>(table.table.increment));
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        const D3D12_UNORDERED_ACCESS_VIEW_DESC native = native_unordered_access_view_desc(views[entry]);
        const auto slot = static_cast<std::uint64_t>(static_cast<std::int64_t>(first_slot) + entry);
        for (std::int32_t n = 0; n < node_count; ++n) {
            const auto node = static_cast<std::size_t>(n);
            ID3D12Resource* resource = node_resource(resources[entry], node);
            ID3D12Resource* counter = counters ? node_resource(counters[entry], node) : nullptr;
            device->CreateUnorderedAccessView(
                resource, counter, &native,
                {static_cast<SIZE_T>(table.table.cpu_handles.afr_data(node) + slot * increment)});
            device->CreateUnorderedAccessView(
                resource, counter, &native,
                {static_cast<SIZE_T>(table.staging_cpu_handles.afr_data(node) + slot * increment)});
        }
    }
    return table;
}

}  // namespace zel::graphics::dx
