#pragma once
// The four-point interpolating wavelet of the scene store's compressed
// sequences. Prediction row r holds the cubic Lagrange weights at position
// r + 0.5 over the points 0, 1, 2, 3 (row 1 is the centred case, rows 0, 2
// and 3 serve the ends); the update rows are the same weights halved, with
// one more row for position 4.5. Every weight is exact in float.
namespace zel::math::wavelet {

struct cubic_traits {
    static constexpr int prediction_rows = 4;
    static constexpr int update_rows = 5;

    static constexpr float prediction[prediction_rows][4] = {
        {5.0f / 16, 15.0f / 16, -5.0f / 16, 1.0f / 16},
        {-1.0f / 16, 9.0f / 16, 9.0f / 16, -1.0f / 16},
        {1.0f / 16, -5.0f / 16, 15.0f / 16, 5.0f / 16},
        {-5.0f / 16, 21.0f / 16, -35.0f / 16, 35.0f / 16},
    };
    static constexpr float update[update_rows][4] = {
        {5.0f / 32, 15.0f / 32, -5.0f / 32, 1.0f / 32},     {-1.0f / 32, 9.0f / 32, 9.0f / 32, -1.0f / 32},
        {1.0f / 32, -5.0f / 32, 15.0f / 32, 5.0f / 32},     {-5.0f / 32, 21.0f / 32, -35.0f / 32, 35.0f / 32},
        {-35.0f / 32, 135.0f / 32, -189.0f / 32, 105.0f / 32},
    };
};

}  // namespace zel::math::wavelet
