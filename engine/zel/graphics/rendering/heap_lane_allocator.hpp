#pragma once
// The render-target set's heap allocator as placed chains see it: every
// placement request goes onto one lane of the set's heap builder, and the
// finishing callbacks run after the lane's placements.
#include "engine/zel/graphics/aliasing_heap_builder.hpp"
#include "engine/zel/graphics/rendering/texture_heap_allocator.hpp"

namespace zel::graphics {

class heap_lane_allocator final : public texture_heap_allocator {
public:
    // The lane must outlive the allocator's use; the allocator itself is
    // needed only while a chain registers its placements.
    explicit heap_lane_allocator(aliasing_heap_group& lane) : lane_(lane) {}

    void request_placement(const texture_desc& desc, placement place) override {
        lane_.place(desc, std::move(place));
    }
    void when_placed(std::function<void()> finish) override { lane_.finishers.push_back(std::move(finish)); }

    aliasing_heap_group& lane() const { return lane_; }

private:
    aliasing_heap_group& lane_;
};

}  // namespace zel::graphics
