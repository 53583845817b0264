#pragma once
// XML documents of the content file system (mounted archives first, then
// loose files).
#include <string>

#include <pugixml.hpp>

namespace zel::xml::inline d3d11 {

// Reads the whole file, drops a leading UTF-8 byte-order mark and parses the
// rest with pugixml's defaults; the parse result is returned unchecked. A
// path found nowhere throws any_error, a short read eof_reached.
pugi::xml_parse_result load_file(pugi::xml_document& document, const std::string& path);

}  // namespace zel::xml::d3d11
