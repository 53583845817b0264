#pragma once
// Per-node values of an object that exists once per GPU node: the AFR state
// they belong to and up to four values, index = node. Every native handle
// the device hands out has this form; copies copy the used slots only.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/zel/graphics/afr_state.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

template <class T>
class afr_set {
public:
    afr_set() = default;
    explicit afr_set(const afr_state* afr) : afr_(afr) {}

    afr_set(const afr_set& other) : afr_(other.afr_), size_(other.size_) {
        for (std::size_t i = 0; i < size_; ++i) slots_[i] = other.slots_[i];
    }
    afr_set& operator=(const afr_set& other) {
        afr_ = other.afr_;
        size_ = other.size_;
        for (std::size_t i = 0; i < size_; ++i) slots_[i] = other.slots_[i];
        for (std::size_t i = size_; i < slots_.size(); ++i) slots_[i] = T{};
        return *this;
    }

    const afr_state* afr() const { return afr_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // The current node's value.
    T afr_data() const { return at(static_cast<std::size_t>(afr_ ? afr_->current_node : 0)); }
    // Node i's value; a node the set does not hold throws graphics_error
    // instead of reading past the slots.
    T afr_data(std::size_t node) const { return at(node); }
    T& operator[](std::size_t node) {
        ZEL_GRAPHICS_CHECK(node < size_);
        return slots_[node];
    }

    void push_back(T value) {
        ZEL_GRAPHICS_CHECK(size_ < slots_.size());
        slots_[size_++] = value;
    }
    void clear() {
        slots_ = {};
        size_ = 0;
    }

    const T* begin() const { return slots_.data(); }
    const T* end() const { return slots_.data() + size_; }

private:
    T at(std::size_t node) const {
        ZEL_GRAPHICS_CHECK(node < size_);
        return slots_[node];
    }

    const afr_state* afr_ = nullptr;
    std::size_t size_ = 0;
    std::array<T, afr_state::max_node_count> slots_{};
};

// Native objects are opaque to the API-neutral code: the Direct3D device
// stores its interface pointers here and casts them back.
using afr_native_set = afr_set<void*>;
using native_resource = afr_native_set;
using native_buffer = afr_native_set;
using native_texture = afr_native_set;
// An explicit heap per node, or for a virtual heap (explicit heaps off) the
// memory kind in every slot.
using native_resource_heap = afr_native_set;
using native_pipeline_state = afr_native_set;
using native_query_heap = afr_native_set;

// CPU addresses of a mapped resource, per node; the two pitches are 0 for
// the Direct3D 12 device.
struct mapped_subresource {
    afr_set<void*> data;
    std::int32_t row_pitch = 0;
    std::int32_t depth_pitch = 0;
};

}  // namespace zel::graphics
