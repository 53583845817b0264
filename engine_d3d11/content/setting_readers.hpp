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

}  // namespace content
