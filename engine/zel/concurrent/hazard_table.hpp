#pragma once
// The process-wide table of hazard pointers: one row per engine thread index,
// three slots per row. A node whose address sits in any slot is never freed or
// reused. Each row also records whether a live hazard record owns it, so two
// threads can never share a row unnoticed.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel::concurrent {

class hazard_table {
public:
    // Engine thread indices that may use a lock-free queue: 0 to capacity - 1.
    static constexpr std::size_t capacity = 128;
    static constexpr std::size_t slots_per_row = 3;

    static std::atomic<void*>& slot(std::size_t row, std::size_t index);

    // False when the row is already owned by a live record.
    static bool claim_row(std::size_t row);
    static void release_row(std::size_t row);

    // One past the highest row ever claimed: rows from here on have never had
    // an owner, so their slots are empty and scans can leave them out.
    static std::size_t rows_in_use();

    // Appends every non-null slot of rows 0 to rows - 1.
    static void collect(std::size_t rows, std::vector<void*>& out);
};

}  // namespace zel::concurrent
