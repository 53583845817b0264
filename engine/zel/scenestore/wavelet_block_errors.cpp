#include "engine/zel/scenestore/wavelet_block_errors.hpp"

#include <boost/format.hpp>

namespace zel::scenestore::detail {

too_many_values_in_block::too_many_values_in_block(std::uint64_t count, std::int64_t needed) {
    set_message((boost::format("Too many values in block (%1%, only %2% values needed)") % count % needed).str());
}

invalid_value_count_in_block::invalid_value_count_in_block(std::uint64_t count, std::int64_t available) {
    set_message((boost::format("Invalid value count in block (%1%, %2% values available)") % count % available).str());
}

}  // namespace zel::scenestore::detail
