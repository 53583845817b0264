#pragma once
// Errors of a wavelet sequence record whose blocks do not fit the sequence
// or the coefficients stored before them.
#include <cstdint>

#include "engine/zel/exceptions/contextual_exception.hpp"

namespace zel::scenestore::detail {

// "Too many values in block (<count>, only <size - first> values needed)"
class too_many_values_in_block : public exceptions::contextual_exception {
public:
    too_many_values_in_block(std::uint64_t count, std::int64_t needed);
    too_many_values_in_block(const too_many_values_in_block&) = default;
};

// "Invalid value count in block (<count>, <available> values available)"
class invalid_value_count_in_block : public exceptions::contextual_exception {
public:
    invalid_value_count_in_block(std::uint64_t count, std::int64_t available);
    invalid_value_count_in_block(const invalid_value_count_in_block&) = default;
};

}  // namespace zel::scenestore::detail
