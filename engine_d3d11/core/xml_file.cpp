#include "engine_d3d11/core/xml_file.hpp"

#include "engine/zel/xml_document.hpp"

namespace zel::xml::inline d3d11 {

pugi::xml_parse_result load_file(pugi::xml_document& document, const std::string& path) {
    return load_xml_document(document, path);
}

}  // namespace zel::xml::d3d11
