#include "engine/zel/xml_document.hpp"

#include <cstring>

#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/stream_contents.hpp"

namespace zel {

pugi::xml_parse_result load_xml_document(pugi::xml_document& document, const std::string& path) {
    file_input_stream stream{boost::filesystem::path(path)};
    const stream_contents contents = read_stream_contents(stream);
    const std::uint8_t* text = contents.data.get();
    std::uint64_t size = contents.size;
    static const std::uint8_t bom[3] = {0xEF, 0xBB, 0xBF};
    if (size >= 3 && std::memcmp(text, bom, 3) == 0) {
        text += 3;
        size -= 3;
    }
    return document.load_buffer(text, size);
}

}  // namespace zel
