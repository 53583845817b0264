#include "engine/zel/scenestore/polygon_pool.hpp"

#include <algorithm>

#include "engine/zel/scenestore/material.hpp"

namespace zel::scenestore {

point::~point() {
    while (!corners.empty()) {
        corner* last = corners.back();
        polygon* owner = last->polygon;
        auto& winding = owner->corners;
        const auto at = std::find(winding.rbegin(), winding.rend(), last);
        if (at != winding.rend()) winding.erase(std::next(at).base());
        // Removes `last` from this point's list.
        owner->corner_pool->release_corner(last);
    }
}

namespace detail {

template <class T, std::size_t N>
T* slot_pages<T, N>::allocate() {
    for (std::size_t p = room_hint_; p < pages_.size(); ++p) {
        page& candidate = *pages_[p];
        if (candidate.used_count == N) continue;
        room_hint_ = p;
        for (std::size_t s = candidate.free_hint; s < N; ++s) {
            slot& free = candidate.slots[s];
            if (free.used) continue;
            free.used = true;
            ++candidate.used_count;
            candidate.free_hint = s + 1;
            return &free.record;
        }
    }
    pages_.push_back(std::make_shared<page>());
    room_hint_ = pages_.size() - 1;
    page& fresh = *pages_.back();
    by_address_.emplace(&fresh.slots[0], pages_.size() - 1);
    fresh.slots[0].used = true;
    fresh.used_count = 1;
    fresh.free_hint = 1;
    return &fresh.slots[0].record;
}

template <class T, std::size_t N>
void slot_pages<T, N>::release(T* record) {
    const auto* address = reinterpret_cast<const unsigned char*>(record);
    auto after = by_address_.upper_bound(reinterpret_cast<const slot*>(address));
    if (after == by_address_.begin()) return;
    const std::size_t p = std::prev(after)->second;
    page& owner = *pages_[p];
    const auto* first = reinterpret_cast<const unsigned char*>(&owner.slots[0]);
    const auto offset = static_cast<std::size_t>(address - first);
    const std::size_t s = offset / sizeof(slot);
    if (s >= N || &owner.slots[s].record != record || !owner.slots[s].used) return;
    owner.slots[s].used = false;
    owner.slots[s].record = T{};
    --owner.used_count;
    owner.free_hint = std::min(owner.free_hint, s);
    room_hint_ = std::min(room_hint_, p);
}

template <class T, std::size_t N>
void slot_pages<T, N>::release_all() {
    for (const auto& each : pages_) {
        for (slot& s : each->slots) s = slot{};
        each->used_count = 0;
        each->free_hint = 0;
    }
    room_hint_ = 0;
}

template <class T, std::size_t N>
void slot_pages<T, N>::clear() {
    pages_.clear();
    by_address_.clear();
    room_hint_ = 0;
}

template class slot_pages<corner, polygon_corner_pool::page_size>;
template class slot_pages<polygon, polygon_pool::page_size>;

corner* polygon_corner_pool::allocate_corner(polygon& owner, point& used) {
    corner* made = pages_.allocate();
    made->point = &used;
    made->polygon = &owner;
    used.corners.push_back(made);
    return made;
}

void polygon_corner_pool::release_corner(corner* released) {
    // A point's corners are mostly released last first.
    auto& list = released->point->corners;
    const auto at = std::find(list.rbegin(), list.rend(), released);
    if (at != list.rend()) list.erase(std::next(at).base());
    pages_.release(released);
}

void polygon_corner_pool::release_all() {
    // Every corner goes, so every point's list empties: clearing the lists
    // whole keeps a point shared by very many corners from costing a search
    // per corner.
    for (const auto& page : pages_.pages())
        for (const auto& slot : page->slots)
            if (slot.used) slot.record.point->corners.clear();
    pages_.release_all();
}

polygon* polygon_pool::allocate_polygon() {
    polygon* made = pages_.allocate();
    made->corner_pool = &corners_;
    return made;
}

void polygon_pool::clear() {
    corners_.release_all();
    for (const auto& page : pages_.pages())
        for (auto& slot : page->slots) {
            slot.record.corners.clear();
            slot.record.material.reset();
        }
    pages_.clear();
}

void polygon_pool::reserve(std::uint64_t polygons, std::uint64_t corners) {
    pages_.reserve_pages(static_cast<std::size_t>((polygons + page_size - 1) / page_size));
    corners_.reserve_pages(static_cast<std::size_t>((corners + polygon_corner_pool::page_size - 1) /
                                                    polygon_corner_pool::page_size));
}

}  // namespace detail
}  // namespace zel::scenestore
