#pragma once
// Reads a content file whole and parses it as XML.
#include <string>

#include <pugixml.hpp>

namespace zel {

// Opens the UTF-8 path through the content file system, drops a leading
// UTF-8 byte-order mark and hands the rest to pugixml with its defaults.
// The parse result is returned unchecked.
pugi::xml_parse_result load_xml_document(pugi::xml_document& document, const std::string& path);

}  // namespace zel
