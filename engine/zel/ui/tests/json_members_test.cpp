#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <json/reader.h>

#include "engine/zel/ui/json_members.hpp"

namespace {

namespace json = zel::ui::json;

Json::Value parse(const std::string& text) {
    Json::Value v;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, v)) << text;
    return v;
}

// One member "k" holding the given JSON text; "<absent>" leaves it out.
Json::Value object_with(const std::string& member) {
    if (member == "<absent>") return Json::Value(Json::objectValue);
    return parse("{\"k\": " + member + "}");
}

std::string message_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

const std::string not_found = "Mandatory JSON value member \"k\" not found.";
const std::string bad_int = "Mandatory JSON value int member \"k\" has invalid type.";
const std::string bad_int64 = "Mandatory JSON value int64 member \"k\" has invalid type.";
const std::string bad_float = "Mandatory JSON value float member \"k\" has invalid type.";
const std::string bad_bool = "Mandatory JSON value bool member \"k\" has invalid type.";
const std::string bad_string = "Mandatory JSON value string member \"k\" has invalid type.";
// A conversion of the JSON library that failed, with the member named.
std::string library_error(const std::string& message) { return "JSON value member \"k\": " + message; }

struct accessor_case {
    const char* accessor;
    const char* member;
    std::string expected_message;  // empty: accepted
    std::string expected_value;    // the accepted value, printed
};

std::string call(const std::string& accessor, Json::Value object) {
    if (accessor == "member") return std::to_string(json::mandatory_member(object, "k").size());
    if (accessor == "string") return json::mandatory_string(object, "k");
    if (accessor == "nonempty") return json::mandatory_nonempty_string(object, "k");
    if (accessor == "int") return std::to_string(json::mandatory_int(object, "k"));
    if (accessor == "int64") return std::to_string(json::mandatory_int64(object, "k"));
    if (accessor == "float") return std::to_string(json::mandatory_float(object, "k"));
    if (accessor == "bool") return json::mandatory_bool(object, "k") ? "true" : "false";
    if (accessor == "array") {
        const Json::Value a = json::mandatory_array(object, "k");
        return std::to_string(a[0u].asInt()) + "," + std::to_string(a[1u].asInt());
    }
    if (accessor == "optional_int") return std::to_string(json::optional_int(object, "k", -7));
    if (accessor == "optional_bool") return json::optional_bool(object, "k") ? "true" : "false";
    if (accessor == "if_string") return json::optional_string_if_string(object, "k");
    if (accessor == "optional_string") return json::optional_string(object, "k");
    if (accessor == "optional_uint") return std::to_string(json::optional_uint(object, "k"));
    if (accessor == "lenient_bool") return json::optional_bool_lenient(object, "k") ? "true" : "false";
    ADD_FAILURE() << "unknown accessor " << accessor;
    return "";
}

class JsonMemberAccessor : public ::testing::TestWithParam<accessor_case> {};

TEST_P(JsonMemberAccessor, AcceptsOrNamesTheKey) {
    const auto& c = GetParam();
    std::string value;
    const std::string message = message_of([&] { value = call(c.accessor, object_with(c.member)); });
    EXPECT_EQ(message, c.expected_message);
    if (c.expected_message.empty()) {
        EXPECT_EQ(value, c.expected_value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonMemberAccessor,
    ::testing::Values(
        // A null member is "not found", never "invalid type".
        accessor_case{"member", "null", not_found, ""},
        accessor_case{"member", "<absent>", not_found, ""},
        accessor_case{"member", "[1, 2]", "", "2"},
        accessor_case{"string", "null", not_found, ""},
        accessor_case{"string", "\"\"", "", ""},
        accessor_case{"string", "5", bad_string, ""},
        accessor_case{"nonempty", "\"\"", "Mandatory JSON value string member \"k\" is empty.", ""},
        accessor_case{"nonempty", "true", bad_string, ""},
        accessor_case{"nonempty", "\"x\"", "", "x"},
        accessor_case{"int", "2147483647", "", "2147483647"},
        accessor_case{"int", "-2147483648", "", "-2147483648"},
        accessor_case{"int", "2147483648", bad_int, ""},  // stored as unsigned
        accessor_case{"int", "-2147483649", bad_int, ""},
        accessor_case{"int", "3.0", "", "3"},
        accessor_case{"int", "1.5", bad_int, ""},
        accessor_case{"int", "2147483648.0", bad_int, ""},
        accessor_case{"int", "\"3\"", bad_int, ""},
        accessor_case{"int", "true", bad_int, ""},
        accessor_case{"int", "null", not_found, ""},
        accessor_case{"int64", "-9223372036854775808", "", "-9223372036854775808"},
        accessor_case{"int64", "9223372036854775807", "", "9223372036854775807"},
        accessor_case{"int64", "9223372036854775808", bad_int64, ""},
        accessor_case{"int64", "-4096.0", "", "-4096"},
        accessor_case{"int64", "9223372036854775808.0", bad_int64, ""},
        accessor_case{"int64", "0.5", bad_int64, ""},
        accessor_case{"float", "60", "", "60.000000"},
        accessor_case{"float", "4294967296", "", "4294967296.000000"},
        accessor_case{"float", "29.97", "", "29.969999"},
        accessor_case{"float", "true", bad_float, ""},
        accessor_case{"float", "\"60\"", bad_float, ""},
        accessor_case{"bool", "false", "", "false"},
        accessor_case{"bool", "1", bad_bool, ""},
        accessor_case{"array", "[1920, 1080]", "", "1920,1080"},
        accessor_case{"array", "{}", "Mandatory JSON value k is not an array.", ""},
        accessor_case{"array", "[1, 2, 3]", "Mandatory JSON array value k has not size 2", ""},
        accessor_case{"array", "[1]", "Mandatory JSON array value k has not size 2", ""},
        accessor_case{"array", "[1, \"a\"]", "Mandatory JSON array value k element 1 is not of correct type.", ""},
        accessor_case{"array", "[1.0, 2]", "Mandatory JSON array value k element 0 is not of correct type.", ""},
        accessor_case{"array", "[1, 2147483648]", "Mandatory JSON array value k element 1 is not of correct type.", ""},
        accessor_case{"array", "null", not_found, ""},
        accessor_case{"optional_int", "<absent>", "", "-7"},
        accessor_case{"optional_int", "null", "", "-7"},
        accessor_case{"optional_int", "\"3\"", "", "-7"},
        accessor_case{"optional_int", "2147483648", "", "-7"},
        accessor_case{"optional_int", "12", "", "12"},
        accessor_case{"optional_int", "12.0", "", "12"},
        accessor_case{"optional_bool", "true", "", "true"},
        accessor_case{"optional_bool", "1", "", "false"},
        accessor_case{"optional_bool", "<absent>", "", "false"},
        accessor_case{"if_string", "\"a\"", "", "a"},
        accessor_case{"if_string", "5", "", ""},
        accessor_case{"optional_string", "<absent>", "", ""},
        accessor_case{"optional_string", "12", "", "12"},
        accessor_case{"optional_string", "[]", library_error("Type is not convertible to string"), ""},
        accessor_case{"optional_uint", "<absent>", "", "0"},
        accessor_case{"optional_uint", "4294967295", "", "4294967295"},
        accessor_case{"optional_uint", "-1", library_error("LargestInt out of UInt range"), ""},
        accessor_case{"optional_uint", "4294967296", library_error("LargestUInt out of UInt range"), ""},
        accessor_case{"optional_uint", "1e20", library_error("double out of UInt range"), ""},
        accessor_case{"optional_uint", "\"5\"", library_error("Value is not convertible to UInt."), ""},
        accessor_case{"lenient_bool", "<absent>", "", "false"},
        accessor_case{"lenient_bool", "2", "", "true"},
        accessor_case{"lenient_bool", "0.0", "", "false"},
        accessor_case{"lenient_bool", "\"true\"", library_error("Value is not convertible to bool."), ""}));

TEST(JsonMemberAccessor, RootThatIsNotAnObjectFailsWithTheLibraryMessage) {
    const Json::Value root = parse("[1, 2]");
    EXPECT_EQ(message_of([&] { json::mandatory_string(root, "k"); }),
              "in Json::Value::find(key, end, found): requires objectValue or nullValue");
}

TEST(JsonMemberAccessor, LibraryConversionsInsertAnAbsentMemberAsNull) {
    Json::Value root(Json::objectValue);
    json::optional_string(root, "a");
    json::optional_uint(root, "b");
    EXPECT_TRUE(root.isMember("a"));
    EXPECT_TRUE(root["b"].isNull());
    json::optional_int(root, "c", 0);
    EXPECT_FALSE(root.isMember("c"));
}

}  // namespace
