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

}  // namespace zel::math
