#pragma once
// Keeps a value that several threads write apart from every other piece of
// data: a cache line of padding on each side.
#include <cstddef>
#include <utility>

namespace zel::concurrent {

inline constexpr std::size_t cache_line_size = 64;

template <class T>
struct false_sharing_protection {
    template <class... Args>
    explicit false_sharing_protection(Args&&... args) : value(std::forward<Args>(args)...) {}

    char padding_before[cache_line_size]{};
    T value;
    char padding_after[cache_line_size]{};
};

}  // namespace zel::concurrent
