#pragma once
// XML documents of the content file system (mounted archives first, then
// loose files).
#include <string>

#include <pugixml.hpp>

#include "engine_d3d11/core/tree_namespaces.hpp"

namespace zel::xml {
inline namespace d3d11 {

// Reads the whole file, drops a leading UTF-8 byte-order mark and parses the
// rest with pugixml's defaults; the parse result is returned unchecked. A
// path found nowhere throws any_error, a short read eof_reached.
pugi::xml_parse_result load_file(pugi::xml_document& document, const std::string& path);

}  // namespace d3d11
}  // namespace zel::xml
