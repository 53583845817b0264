#pragma once
// Puts several groups of placed resources into one explicit heap so that
// the groups share its bytes: each group (a lane) lays its resources out
// from offset 0 (or where the caller starts it), and the heap is as large as
// the longest lane. For intermediate targets never needed at the same time.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "engine/zel/graphics/resource_heap.hpp"
#include "engine/zel/graphics/texture_desc.hpp"

namespace zel::graphics {

class device;

struct aliasing_heap_group {
    // Given the created heap and the offset the placement was recorded at.
    using placement_function = std::function<void(resource_heap&, std::uint64_t)>;

    struct placement {
        std::uint64_t offset = 0;
        placement_function create;
    };

    graphics::device* device = nullptr;
    std::vector<placement> placements;
    // Run after all of the group's resources exist (views, names).
    std::vector<std::function<void()>> finishers;
    // The group's end offset: where its next placement goes.
    std::uint64_t size = 0;

    // The device's allocation size for the description: a multiple of the
    // 64 KiB placement alignment, so offsets need no further rounding.
    std::uint64_t allocation_size(const texture_desc& desc) const;
    // Records `create` at the end offset and moves the end past the
    // description's allocation size; returns the recorded offset.
    std::uint64_t place(const texture_desc& desc, placement_function create);
    // Moves the end past the description's allocation size without a
    // placement: room for a texture another placement of the lane creates.
    std::uint64_t reserve(const texture_desc& desc);
    std::uint64_t end_offset() const { return size; }
    // Setting a lane's end to another lane's end makes the two overlap from
    // there on. A lane may be set back below its own placements; the heap
    // still covers the farthest byte the lane ever reached.
    void set_end_offset(std::uint64_t offset) { size = offset; }
    // The farthest byte the lane's placements and end ever reached.
    std::uint64_t extent() const;

private:
    void reach(std::uint64_t end);
    std::uint64_t reached_ = 0;
};

class aliasing_heap_builder {
public:
    explicit aliasing_heap_builder(graphics::device& device) : m_device(device) {}

    // The group stays at its address while the builder lives.
    aliasing_heap_group& add_group();
    aliasing_heap_group& add_lane() { return add_group(); }

    // Makes the heap as large as the longest group (writing that size into
    // `description`), then every group's placements and finishers in the
    // order of adding. An exception from a placement or finisher destroys
    // the heap and passes on.
    std::unique_ptr<resource_heap> create_heap(resource_heap_desc& description);

private:
    graphics::device& m_device;
    std::list<aliasing_heap_group> m_groups;
};

}  // namespace zel::graphics
