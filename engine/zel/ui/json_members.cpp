#include "engine/zel/ui/json_members.hpp"

#include <cmath>
#include <limits>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::ui::json {
namespace {

// A document whose root is not an object is reported with the text that
// hosts have always received for it (the library's own wording varies
// between its versions).
const Json::Value* lookup(const Json::Value& object, const std::string& key) {
    if (!object.isObject() && !object.isNull())
        throw Json::LogicError("in Json::Value::find(key, end, found): requires objectValue or nullValue");
    return object.find(key.data(), key.data() + key.size());
}

const Json::Value& require(const Json::Value& object, const std::string& key) {
    const Json::Value* member = lookup(object, key);
    if (member == nullptr || member->isNull())
        throw exceptions::any_error("Mandatory JSON value member \"" + key + "\" not found.");
    return *member;
}

[[noreturn]] void invalid_type(const char* type_name, const std::string& key) {
    throw exceptions::any_error(std::string("Mandatory JSON value ") + type_name + " member \"" + key +
                                "\" has invalid type.");
}

bool whole_real_in(double v, double low, double high_exclusive) {
    return std::isfinite(v) && std::trunc(v) == v && v >= low && v < high_exclusive;
}

bool as_int32(const Json::Value& v, std::int32_t& out) {
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    switch (v.type()) {
        case Json::intValue: {
            const Json::Int64 i = v.asInt64();
            if (i < low || i > high) return false;
            out = static_cast<std::int32_t>(i);
            return true;
        }
        case Json::uintValue: {
            const Json::UInt64 u = v.asUInt64();
            if (u > static_cast<Json::UInt64>(high)) return false;
            out = static_cast<std::int32_t>(u);
            return true;
        }
        case Json::realValue: {
            const double d = v.asDouble();
            if (!whole_real_in(d, low, static_cast<double>(high) + 1.0)) return false;
            out = static_cast<std::int32_t>(d);
            return true;
        }
        default:
            return false;
    }
}

bool as_int64(const Json::Value& v, std::int64_t& out) {
    switch (v.type()) {
        case Json::intValue:
            out = v.asInt64();
            return true;
        case Json::uintValue: {
            const Json::UInt64 u = v.asUInt64();
            if (u > static_cast<Json::UInt64>(std::numeric_limits<std::int64_t>::max())) return false;
            out = static_cast<std::int64_t>(u);
            return true;
        }
        case Json::realValue: {
            const double d = v.asDouble();
            // 2^63 is exactly representable; every double below it converts.
            if (!whole_real_in(d, -9223372036854775808.0, 9223372036854775808.0)) return false;
            out = static_cast<std::int64_t>(d);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

Json::Value mandatory_member(const Json::Value& object, const std::string& key) { return require(object, key); }

std::string mandatory_string(const Json::Value& object, const std::string& key) {
    const Json::Value& v = require(object, key);
    if (!v.isString()) invalid_type("string", key);
    return v.asString();
}

std::string mandatory_nonempty_string(const Json::Value& object, const std::string& key) {
    std::string text = mandatory_string(object, key);
    if (text.empty())
        throw exceptions::any_error("Mandatory JSON value string member \"" + key + "\" is empty.");
    return text;
}

std::int32_t mandatory_int(const Json::Value& object, const std::string& key) {
    std::int32_t out = 0;
    if (!as_int32(require(object, key), out)) invalid_type("int", key);
    return out;
}

std::int64_t mandatory_int64(const Json::Value& object, const std::string& key) {
    std::int64_t out = 0;
    if (!as_int64(require(object, key), out)) invalid_type("int64", key);
    return out;
}

float mandatory_float(const Json::Value& object, const std::string& key) {
    const Json::Value& v = require(object, key);
    switch (v.type()) {
        case Json::intValue:
            return static_cast<float>(v.asInt64());
        case Json::uintValue:
            return static_cast<float>(v.asUInt64());
        case Json::realValue:
            return static_cast<float>(v.asDouble());
        default:
            invalid_type("float", key);
    }
}

bool mandatory_bool(const Json::Value& object, const std::string& key) {
    const Json::Value& v = require(object, key);
    if (!v.isBool()) invalid_type("bool", key);
    return v.asBool();
}

Json::Value mandatory_array(const Json::Value& object, const std::string& key) {
    const Json::Value& v = require(object, key);
    if (!v.isArray()) throw exceptions::any_error("Mandatory JSON value " + key + " is not an array.");
    if (v.size() != 2) throw exceptions::any_error("Mandatory JSON array value " + key + " has not size 2");
    for (Json::ArrayIndex i = 0; i < 2; ++i) {
        if (v[i].type() != Json::intValue)
            throw exceptions::any_error("Mandatory JSON array value " + key + " element " + std::to_string(i) +
                                        " is not of correct type.");
    }
    return v;
}

std::int32_t optional_int(const Json::Value& object, const std::string& key, std::int32_t default_value) {
    const Json::Value* member = lookup(object, key);
    std::int32_t out = default_value;
    if (member == nullptr || !as_int32(*member, out)) return default_value;
    return out;
}

bool optional_bool(const Json::Value& object, const std::string& key) {
    const Json::Value* member = lookup(object, key);
    return member != nullptr && member->isBool() && member->asBool();
}

std::string optional_string_if_string(const Json::Value& object, const std::string& key) {
    const Json::Value* member = lookup(object, key);
    return member != nullptr && member->isString() ? member->asString() : std::string();
}

void throw_member_conversion_error(const std::string& key, const Json::Exception& e) {
    throw exceptions::any_error("JSON value member \"" + key + "\": " + e.what());
}

std::string optional_string(Json::Value& object, const std::string& key) {
    return converting_member(key, [&] { return object[key].asString(); });
}

std::uint32_t optional_uint(Json::Value& object, const std::string& key) {
    return converting_member(key, [&] { return object[key].asUInt(); });
}

bool optional_bool_lenient(Json::Value& object, const std::string& key) {
    return converting_member(key, [&] { return object[key].asBool(); });
}

}  // namespace zel::ui::json
