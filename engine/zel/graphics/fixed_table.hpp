#pragma once
// A table of at most N elements stored inline, filled once by a pass's
// constructor: the binding tables of passes and the slots of the
// transformation-shader sets.
#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics {

template <class T, std::size_t N>
class fixed_table {
public:
    static constexpr std::size_t capacity = N;

    void clear() { used_ = 0; }

    // Appending beyond N elements throws graphics_error; the table keeps
    // what it had.
    void push_back(T value) {
        if (used_ == N)
            throw graphics_error("A fixed table of " + std::to_string(N) + " elements is full: no room for another");
        storage_[used_++] = std::move(value);
    }

    std::size_t size() const { return used_; }
    bool empty() const { return used_ == 0; }

    T* begin() { return storage_.data(); }
    T* end() { return storage_.data() + used_; }
    const T* begin() const { return storage_.data(); }
    const T* end() const { return storage_.data() + used_; }
    T& operator[](std::size_t i) { return storage_[i]; }
    const T& operator[](std::size_t i) const { return storage_[i]; }

private:
    // A count rather than a pointer into the storage, so copies of a table
    // stay consistent.
    std::size_t used_ = 0;
    std::array<T, N> storage_{};
};

}  // namespace zel::graphics
