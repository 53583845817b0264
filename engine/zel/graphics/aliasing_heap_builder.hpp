#pragma once
// Puts several groups of placed resources into one explicit heap so that
// the groups share its bytes: each group lays its resources out from
// offset 0 (or where the caller starts it), and the heap is as large as the
// largest group. For intermediate targets never needed at the same time.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "engine/zel/graphics/resource_heap.hpp"

namespace zel::graphics {

class device;

struct aliasing_heap_group {
    struct placement {
        std::uint64_t offset = 0;
        std::function<void(resource_heap&, std::uint64_t)> create;
    };

    graphics::device* device = nullptr;
    std::vector<placement> placements;
    // Run after all of the group's resources exist (views, names).
    std::vector<std::function<void()>> finishers;
    // The group's end offset: the heap bytes it needs.
    std::uint64_t size = 0;
};

class aliasing_heap_builder {
public:
    explicit aliasing_heap_builder(graphics::device& device) : m_device(device) {}

    // The group stays at its address while the builder lives.
    aliasing_heap_group& add_group();

    // Makes the heap as large as the largest group (writing that size into
    // `description`), then every group's placements and finishers in the
    // order of adding. An exception from a placement or finisher destroys
    // the heap and passes on.
    std::unique_ptr<resource_heap> create_heap(resource_heap_desc& description);

private:
    graphics::device& m_device;
    std::list<aliasing_heap_group> m_groups;
};

}  // namespace zel::graphics
