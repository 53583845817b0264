#include "engine/zel/concurrent/hazard_table.hpp"

#include "engine/zel/concurrent/false_sharing_protection.hpp"

namespace zel::concurrent {
namespace {

// Every row fills a cache line of its own: the slots are written by their
// thread on every queue operation and read by every scan.
struct alignas(cache_line_size) hazard_row {
    std::atomic<void*> slots[hazard_table::slots_per_row];
    std::atomic<bool> owned;
};

struct rows_with_padding {
    char padding_before[cache_line_size];
    hazard_row rows[hazard_table::capacity];
    char padding_after[cache_line_size];
};

// Zero-filled during static initialisation, before any thread can use it.
constinit rows_with_padding table{};

// Read by every scan, written once per new highest row.
alignas(cache_line_size) constinit std::atomic<std::size_t> high_water{0};

}  // namespace

std::atomic<void*>& hazard_table::slot(std::size_t row, std::size_t index) { return table.rows[row].slots[index]; }

bool hazard_table::claim_row(std::size_t row) {
    bool expected = false;
    if (!table.rows[row].owned.compare_exchange_strong(expected, true)) return false;
    // Raised before the owner can store any hazard, so a scan that misses the
    // row cannot miss a node the row protects: the node was taken out of its
    // queue before that scan, and the owner's validating re-read sees that.
    std::size_t seen = high_water.load();
    while (seen < row + 1 && !high_water.compare_exchange_weak(seen, row + 1)) {
    }
    return true;
}

std::size_t hazard_table::rows_in_use() { return high_water.load(); }

void hazard_table::release_row(std::size_t row) { table.rows[row].owned.store(false); }

void hazard_table::collect(std::size_t rows, std::vector<void*>& out) {
    if (rows > capacity) rows = capacity;
    for (std::size_t r = 0; r < rows; ++r)
        for (const auto& s : table.rows[r].slots)
            if (void* p = s.load()) out.push_back(p);
}

}  // namespace zel::concurrent
