#pragma once
// The entry of one of the backend's object tables that a handle names.
#include <cstdint>

#include "sdk/vq_shared/error_report.hpp"

namespace vq_gfx::dx12 {

// Throws the check report with `message` ("Invalid ... handle") for an index
// past the table.
template <class Table>
const typename Table::value_type& table_entry(const Table& table, std::uint64_t index, const char* message) {
    if (index >= table.size()) VQ_GFX_THROW_ERROR("handle < table size", message);
    return table[index];
}

}  // namespace vq_gfx::dx12
