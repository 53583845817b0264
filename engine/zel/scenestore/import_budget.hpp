#pragma once
// How many elements one scene import may create in all: mesh points,
// corners and polygons, attribute entries, string pairs, items and the item
// copies that external models graft. Every count in a scene-store file is
// bounded by the bytes of its chunk, but a file of many large records, or
// one model grafted onto many items, could still multiply memory far beyond
// what a benchmark scene needs; the budget ends such an import with a clear
// error instead. One budget spans a scene and the external models it loads.
#include <cstdint>

namespace zel::scenestore {

struct importer_context;

class import_budget {
public:
    // About 2^28 elements: ten times the largest scenes the workloads load,
    // and a few gigabytes at the most.
    static constexpr std::uint64_t default_limit = std::uint64_t{1} << 28;

    explicit import_budget(std::uint64_t limit = default_limit) : limit_(limit) {}

    // Counts `elements` more; past the limit throws any_error "Scene is too
    // large to import (more than <limit> elements)" before anything is made.
    void charge(std::uint64_t elements);

    std::uint64_t used() const { return used_; }
    std::uint64_t limit() const { return limit_; }

private:
    std::uint64_t limit_;
    std::uint64_t used_ = 0;
};

// Charges the context's budget when it has one.
void charge(const importer_context& context, std::uint64_t elements);

}  // namespace zel::scenestore
