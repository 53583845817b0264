#pragma once
// Typed access to the members of a JSON object, failing with one readable
// line that names the key, so a bad document from the host is reported in
// the result file as it is.
#include <cstdint>
#include <string>

#include <json/value.h>

namespace zel::ui::json {

// Mandatory accessors fail on an absent or null member with
// "Mandatory JSON value member "<key>" not found." before checking the type.
Json::Value mandatory_member(const Json::Value& object, const std::string& key);
std::string mandatory_string(const Json::Value& object, const std::string& key);
std::string mandatory_nonempty_string(const Json::Value& object, const std::string& key);
// A signed integer in the 32-bit range, an unsigned one up to 2^31-1, or a
// real with no fraction in that range.
std::int32_t mandatory_int(const Json::Value& object, const std::string& key);
// A signed integer, an unsigned one up to 2^63-1, or a real with no fraction
// in the signed 64-bit range.
std::int64_t mandatory_int64(const Json::Value& object, const std::string& key);
// A real or any integer; booleans and numeric strings are refused.
float mandatory_float(const Json::Value& object, const std::string& key);
bool mandatory_bool(const Json::Value& object, const std::string& key);
// An array of exactly two signed integers.
Json::Value mandatory_array(const Json::Value& object, const std::string& key);

// Never fail: the default when absent, null, of another type or out of range.
std::int32_t optional_int(const Json::Value& object, const std::string& key, std::int32_t default_value);
// True only when the member exists and is boolean true.
bool optional_bool(const Json::Value& object, const std::string& key);
// The member when it is a string, else "".
std::string optional_string_if_string(const Json::Value& object, const std::string& key);

// Runs one of the JSON library's conversions on the member `key`; its
// message on failure (such as "double out of Int range") comes back as
// any_error "JSON value member "<key>": <message>", so the host learns which
// of the document's values is wrong.
[[noreturn]] void throw_member_conversion_error(const std::string& key, const Json::Exception& e);
template <class Convert>
auto converting_member(const std::string& key, Convert&& convert) -> decltype(convert()) {
    try {
        return convert();
    } catch (const Json::Exception& e) {
        throw_member_conversion_error(key, e);
    }
}

// These use the JSON library's own conversions (and its messages, named as
// above, on failure); an absent member is inserted as null, so the object is
// changed.
std::string optional_string(Json::Value& object, const std::string& key);
std::uint32_t optional_uint(Json::Value& object, const std::string& key);
bool optional_bool_lenient(Json::Value& object, const std::string& key);

}  // namespace zel::ui::json
