#pragma once
// Small fixed-size matrices. Elements are stored row by row and points are
// column vectors: M maps p to M·p, and A·B applies B first. Read as columns
// stored one after another with row-vector points, the memory and the
// arithmetic are the same, which is what shader constants rely on.
#include <cstddef>

namespace zel::math {

template <class T, int Rows, int Columns>
struct matrix {
    static_assert(Rows > 0 && Columns > 0);

    T elements[Rows][Columns] = {};

    T* operator[](int row) { return elements[row]; }
    const T* operator[](int row) const { return elements[row]; }

    static constexpr matrix identity() {
        static_assert(Rows == Columns, "only square matrices have an identity");
        matrix m;
        for (int i = 0; i < Rows; ++i) m.elements[i][i] = T(1);
        return m;
    }

    friend constexpr bool operator==(const matrix& a, const matrix& b) {
        for (int i = 0; i < Rows; ++i)
            for (int j = 0; j < Columns; ++j)
                if (!(a.elements[i][j] == b.elements[i][j])) return false;
        return true;
    }
};

using matrix4 = matrix<float, 4, 4>;

// Two matrices differ when some pair of elements, in storage order, compares
// less or greater. A pair with a NaN on either side decides nothing, so a
// matrix whose only change is a NaN element does not count as changed: a
// constant holding it is not rewritten every frame for nothing.
inline bool operator!=(const matrix4& a, const matrix4& b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (a.elements[i][j] < b.elements[i][j] || b.elements[i][j] < a.elements[i][j]) return true;
    return false;
}

}  // namespace zel::math
