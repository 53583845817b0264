#pragma once
// Single values of the host's run settings. A setting KEY is the text of the
// node //setting[name="KEY"]/value; when nothing is selected the reader's
// default applies, otherwise the text must convert, else the reader throws
// boost::bad_lexical_cast ("bad lexical cast: source type value could not
// be interpreted as target").
#include <cstdint>
#include <string>

#include <pugixml.hpp>

namespace content {

// The expression that selects the value of the setting `key`.
std::string setting_path(const std::string& key);

// "1" and "+1" are true; "0", "+0" and "-0" false; every other text fails.
bool setting_bool(const pugi::xml_node& document, const std::string& xpath, bool fallback);
// An optional sign and decimal digits within the type's range.
std::int32_t setting_int(const pugi::xml_node& document, const std::string& xpath, std::int32_t fallback);
std::int64_t setting_int64(const pugi::xml_node& document, const std::string& xpath, std::int64_t fallback);
std::string setting_text(const pugi::xml_node& document, const std::string& xpath, const std::string& fallback);
// An optional sign and decimal digits; a minus sign negates modulo 2^64.
std::uint64_t setting_uint(const pugi::xml_node& document, const std::string& xpath, std::uint64_t fallback);
// A decimal number in the classic locale with an optional sign; nan, inf and
// infinity in all lower or all upper case.
float setting_float(const pugi::xml_node& document, const std::string& xpath, float fallback);
// Empty text when nothing is selected.
std::string setting_text_or_empty(const pugi::xml_node& node, const std::string& xpath);

// Required values: nothing selected reads as empty text, which fails.
std::int32_t setting_required_int(const pugi::xml_node& node, const std::string& xpath);
float node_float(const pugi::xml_node& node, const std::string& xpath);
bool node_bool(const pugi::xml_node& node, const std::string& xpath);
std::uint64_t node_uint(const pugi::xml_node& node, const std::string& xpath);

// A colour written as a hexadecimal number, "0x" prefix allowed; a text that
// does not start with a hexadecimal number gives 0.
std::uint32_t node_hex_color(const std::string& text);

}  // namespace content
