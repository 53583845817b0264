#include "engine/zel/graphics/conversion/read_stream_description.hpp"

#include <algorithm>
#include <string>

#include <boost/format.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/input_layout_builder.hpp"

namespace zel::graphics::conversion {

namespace {

// Element count, then per element at least a one-byte name length and the
// three 32-bit numbers.
constexpr std::uint64_t count_bytes = 4;
constexpr std::uint64_t min_element_bytes = 1 + 4 + 4 + 4;

}  // namespace

void check_count_fits(const data_input_stream& stream, std::uint64_t count, std::uint64_t min_record_bytes,
                      std::uint64_t bytes_left, const char* what) {
    if (bytes_left == unknown_bytes_left) return;
    if (min_record_bytes == 0 || count <= bytes_left / min_record_bytes) return;
    throw exceptions::any_error(stream.context(),
                                (boost::format("Converted geometry claims %1% %2% but only %3% bytes are left") %
                                 count % what % bytes_left)
                                    .str());
}

input_layout_desc read_stream_description(data_input_stream& stream, symbol_table& symbols,
                                          std::uint64_t bytes_left) {
    std::uint32_t element_count = 0;
    stream.read_value(element_count);
    const std::uint64_t after_count = bytes_left == unknown_bytes_left
                                          ? unknown_bytes_left
                                          : (bytes_left >= count_bytes ? bytes_left - count_bytes : 0);
    check_count_fits(stream, element_count, min_element_bytes, after_count, "stream elements");

    // Without a known bound, reserve no more than a plausible layout so a
    // forged count cannot claim memory before the data backs it.
    const std::int32_t expected =
        after_count == unknown_bytes_left ? static_cast<std::int32_t>(std::min<std::uint32_t>(element_count, 32))
                                          : static_cast<std::int32_t>(element_count);
    input_layout_builder builder(symbols, expected);
    for (std::uint32_t i = 0; i < element_count; ++i) {
        std::string name;
        stream.read_string(name);
        std::int32_t semantic_index = 0;
        std::int32_t format = 0;
        std::int32_t stored_offset = 0;
        stream.read_value(semantic_index);
        stream.read_value(format);
        stream.read_value(stored_offset);
        builder.add_element(name, semantic_index, format, 0, false, 0);
    }
    input_layout_desc description;
    builder.build(description);
    return description;
}

}  // namespace zel::graphics::conversion
