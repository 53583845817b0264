#pragma once
// Fixed-size vector values (int, unsigned int, float or bool components, two
// to four of them), as parameters and scene-store values carry them. A
// default-constructed vector is zero in every component.
#include <cstddef>

namespace zel::math {

template <class T, int N>
struct vector {
    static_assert(N >= 1 && N <= 4);
    using value_type = T;
    static constexpr int size = N;

    T components[N] = {};

    constexpr T& operator[](std::size_t i) { return components[i]; }
    constexpr const T& operator[](std::size_t i) const { return components[i]; }

    friend constexpr bool operator==(const vector& a, const vector& b) {
        for (int i = 0; i < N; ++i)
            if (!(a.components[i] == b.components[i])) return false;
        return true;
    }
    friend constexpr bool operator!=(const vector& a, const vector& b) { return !(a == b); }
};

}  // namespace zel::math
