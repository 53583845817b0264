#include <gtest/gtest.h>
#include <unistd.h>
#include <yaml-cpp/exceptions.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "prototype-sdk/src/vqe_prototype/logger.hpp"
#include "prototype-sdk/src/vqe_prototype/settings_overrides.hpp"
#include "prototype-sdk/src/vqe_prototype/settings_validation.hpp"
#include "prototype-sdk/src/vqe_prototype/workload_settings.hpp"
#include "prototype-sdk/src/vqe_prototype/yaml_to_json.hpp"
#include "sdk/vq_std/file_system.hpp"

using nlohmann::json;

namespace {

// Settings files held in memory, read the way the program's reader reads
// them: a missing file throws.
class settings_files {
public:
    std::map<std::string, std::string> files = {
        {"a.yaml", "foo:\n  bar: 1\n  baz: 2\nwindow:\n  width: 800\n  title: first\nkeep: 1\ndrop: 2\n"},
        {"b.json", R"({"window": {"width": 1024, "title": null}, "drop": null, "extra": [1, 2]})"},
        {"conf/c.yml", "nested:\n  deep: [1, two]\n"},
        {"x.txt", "foo: 1\n"},
        {"schema.json", R"({"type": "object"})"},
    };
    std::vector<std::string> read_paths;

    vqe_prototype::settings_reader reader() {
        return [this](const std::filesystem::path& path) {
            read_paths.push_back(path.string());
            const auto found = files.find(path.string());
            if (found == files.end()) throw std::runtime_error("File " + path.string() + " not found");
            return found->second;
        };
    }
};

vqe_prototype::settings_result load(settings_files& files, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "feature_test");
    return vqe_prototype::load_workload_settings(arguments, files.reader());
}

std::string error_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(WorkloadSettings, MergesFilesInOrderAndOverridesLast) {
    struct merge_case {
        const char* what;
        std::vector<std::string> arguments;
        json expected;
    };
    const json a = {{"foo", {{"bar", 1}, {"baz", 2}}}, {"window", {{"width", 800}, {"title", "first"}}},
                    {"keep", 1}, {"drop", 2}};
    auto with = [&](const json& patch) {
        json document = a;
        document.merge_patch(patch);
        return document;
    };
    const merge_case cases[] = {
        {"YAML a then JSON b: b wins, objects merge, a null member removes",
         {"--settings=a.yaml", "--settings=b.json"},
         {{"foo", {{"bar", 1}, {"baz", 2}}}, {"window", {{"width", 1024}}}, {"keep", 1}, {"extra", {1, 2}}}},
        {"a dotted key sets a nested member", {"--settings=a.yaml", "--foo.bar=3"}, with({{"foo", {{"bar", 3}}}})},
        {"an all-digit segment makes an array that replaces the member",
         {"--settings=a.yaml", "--foo.0=1"},
         with({{"foo", json::array({1})}})},
        {"null removes", {"--settings=a.yaml", "--foo=null"}, with({{"foo", nullptr}})},
        {"no value and an empty value are true", {"--flag", "--other="}, {{"flag", true}, {"other", true}}},
        {"texts that are not JSON stay strings; quoted JSON is a string; bare numbers are numbers",
         {"--text=hello world", "--quoted=\"5\"", "--number=5", "--list=[1,2]"},
         {{"text", "hello world"}, {"quoted", "5"}, {"number", 5}, {"list", {1, 2}}}},
        {"an override before the settings files still applies last",
         {"--foo.bar=7", "--settings=a.yaml", "--settings=b.json"},
         {{"foo", {{"bar", 7}, {"baz", 2}}}, {"window", {{"width", 1024}}}, {"keep", 1}, {"extra", {1, 2}}}},
        {"a later override of a key replaces an earlier one", {"--n=1", "--n=2"}, {{"n", 2}}},
        {"backslashes in a file path are folder separators",
         {"--settings=conf\\c.yml"},
         {{"nested", {{"deep", {1, "two"}}}}}},
        {"schema files are a separate document", {"--schema=schema.json", "--v=1"}, {{"v", 1}}},
    };
    for (const merge_case& c : cases) {
        settings_files files;
        const vqe_prototype::settings_result result = load(files, c.arguments);
        EXPECT_TRUE(result.valid) << c.what << "\n" << result.report;
        EXPECT_EQ(result.settings, c.expected) << c.what << "\n" << result.settings.dump();
    }
}

TEST(WorkloadSettings, ReportsFileAndArgumentErrorsByThrowing) {
    struct error_case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const error_case cases[] = {
        // Taken as a schema file argument: its value names the file.
        {{"--schema_version=2"}, "File 2 not found"},
        {{"--settingsfile=a.yaml"}, "File a.yaml not found"},
        {{"--settings=x.txt"}, "Invalid settings file extension: file is x.txt"},
        {{"--settings=missing.yaml"}, "File missing.yaml not found"},
    };
    for (const error_case& c : cases) {
        settings_files files;
        files.files.erase("a.yaml");
        EXPECT_EQ(error_of([&] { load(files, c.arguments); }), c.error);
    }
    // The extension is compared exactly.
    EXPECT_EQ(error_of([] { vqe_prototype::load_settings("A.YAML", "x: 1"); }),
              "Invalid settings file extension: file is A.YAML");
    // An array index must not begin with 0.
    settings_files files;
    EXPECT_THROW(load(files, {"--foo.01=1"}), json::parse_error);
    // Indices are bounded: the array would be filled with nulls up to them.
    EXPECT_EQ(load(files, {"--foo.65535=1"}).settings["foo"].size(), 65536u);
    for (const std::string argument : {"--foo.65536=1", "--a.b.99999999999999999999999=1"}) {
        EXPECT_EQ(error_of([&] { load(files, {argument}); }), "Array index above 65535 in argument: " + argument);
    }
    EXPECT_THROW(vqe_prototype::load_settings("bad.json", "{"), json::parse_error);
}

TEST(WorkloadSettings, TheProgramNameAloneIsValidAndNull) {
    settings_files files;
    const vqe_prototype::settings_result result =
        vqe_prototype::load_workload_settings({"feature_test"}, files.reader());
    EXPECT_TRUE(result.valid);
    EXPECT_TRUE(result.settings.is_null());
    EXPECT_TRUE(files.read_paths.empty());

    const char* argv[] = {"feature_test", "--a=1", "--settings=a.yaml"};
    EXPECT_EQ(vqe_prototype::make_argument_list(3, argv),
              (std::vector<std::string>{"feature_test", "--a=1", "--settings=a.yaml"}));
}

TEST(WorkloadSettings, IgnoresArgumentsWithoutTheOverrideFormAndLogsThem) {
    vq_std::create_logger();
    std::vector<std::string> lines;
    vq_std::add_log_callback([&](vq_std::log_level level, const std::string& message) {
        if (level == vq_std::log_level::warning) lines.push_back(message);
    });
    const std::vector<std::string> arguments = {"-v", "bare", "--ok=1", "---x", "--=3"};
    EXPECT_EQ(vqe_prototype::parse_overrides(arguments.begin(), arguments.end()), json({{"ok", 1}}));
    vq_std::destroy_logger();
    EXPECT_EQ(lines, (std::vector<std::string>{"Ignored argument: -v", "Ignored argument: bare",
                                               "Ignored argument: ---x", "Ignored argument: --=3"}));
}

TEST(WorkloadSettings, ParsesTheOverrideForm) {
    struct argument_case {
        std::string text;
        std::string key;
        std::string value;
    };
    const argument_case cases[] = {
        {"--a.b-c_d=x=y", "a.b-c_d", "x=y"}, {"--flag", "flag", ""},  {"--flag=", "flag", ""},
        {"-v", "", ""},                      {"--_x=1", "", ""},     {"word", "", ""},
    };
    for (const argument_case& c : cases) {
        const vqe_prototype::argument parsed = vqe_prototype::parse_argument(c.text);
        EXPECT_EQ(parsed.key, c.key) << c.text;
        EXPECT_EQ(parsed.value, c.value) << c.text;
    }
}

TEST(YamlToJson, TypesScalarsByTheirText) {
    struct scalar_case {
        std::string yaml;
        std::string json_text;
    };
    const scalar_case cases[] = {
        {"\"42\"", "42"},  // quoting does not keep text
        {"'true'", "true"},
        {"1.0", "1"},
        {"1e3", "1000"},
        {"0.1", "0.1"},
        {"2.5e10", "2.5e+10"},
        {"0x10", "\"0x10\""},
        {"yes", "\"yes\""},
        {"TRUE", "\"TRUE\""},
        {"-7", "-7"},
        {"\" 42\"", "42"},  // leading white space is allowed
        {"\"42 \"", "\"42 \""},
        {"hello world", "\"hello world\""},
        {"\"\"", "\"\""},
        {"\"say \\\"hi\\\"\"", "\"say \\\"hi\\\"\""},
        // Whole numbers beyond 32 bits stay whole (a 64-bit adapter LUID).
        {"3000000000", "3000000000"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"18446744073709551615", "18446744073709551615"},
        {"18446744073709551616", "1.844674e+19"},
        // Nulls are JSON nulls.
        {"~", "null"},
        {"null", "null"},
        {"", "null"},
        {"'~'", "\"~\""},
    };
    for (const scalar_case& c : cases) {
        const std::string text = vqe_prototype::yaml_to_json("v: " + c.yaml + "\n");
        EXPECT_EQ(text, "{\"v\": " + c.json_text + "}") << c.yaml;
        EXPECT_TRUE(json::accept(text)) << c.yaml;
    }
}

TEST(YamlToJson, WritesCollectionsAsJsonWithStringKeys) {
    const std::string text = vqe_prototype::yaml_to_json(
        "adapter_luid: 81985529216486895\nresolution: [1920, 1080]\nbackend:\n  api: dx12\n  shaders: {enable_cache: "
        "true}\n1: numeric key\nempty:\nlist:\n  - a\n  - {b: 2}\n");
    const json document = json::parse(text);
    EXPECT_EQ(document, json::parse(R"({"adapter_luid": 81985529216486895, "resolution": [1920, 1080],
        "backend": {"api": "dx12", "shaders": {"enable_cache": true}}, "1": "numeric key", "empty": null,
        "list": ["a", {"b": 2}]})"));
    EXPECT_EQ(document["adapter_luid"].get<std::uint64_t>(), 0x123456789ABCDEFull);

    EXPECT_THROW(vqe_prototype::yaml_to_json(""), YAML::InvalidNode);
    EXPECT_THROW(vqe_prototype::yaml_to_json("# only a comment\n"), YAML::InvalidNode);
    EXPECT_EQ(vqe_prototype::yaml_to_json("--- ~\n"), "null");
    // Only the first document is read (reading on never ends for this text).
    EXPECT_EQ(vqe_prototype::yaml_to_json("{\"witypeindtle\": owll}, \"log{\""), "{\"witypeindtle\": \"owll\"}");
    EXPECT_EQ(vqe_prototype::yaml_to_json("a: 1\n---\nb: 2\n"), "{\"a\": 1}");
    EXPECT_THROW(vqe_prototype::yaml_to_json("a: [1"), YAML::ParserException);
    EXPECT_EQ(error_of([] { vqe_prototype::yaml_to_json("? [1, 2]\n: x\n"); }).rfind(
                  "Failed to emit JSON from YAML node: \n", 0),
              0u);
}

TEST(SettingsValidation, TypesAreStrictAndEveryErrorIsReported) {
    struct type_case {
        const char* type;
        std::string override_argument;
        bool valid;
    };
    const type_case cases[] = {
        {"integer", "--value=1.5", false}, {"integer", "--value=2", true},  {"string", "--value=5", false},
        {"string", "--value=five", true},  {"boolean", "--value", true},    {"number", "--value=\"1\"", false},
    };
    for (const type_case& c : cases) {
        settings_files files;
        files.files["typed.json"] =
            R"({"type": "object", "properties": {"value": {"type": ")" + std::string(c.type) + R"("}}})";
        const vqe_prototype::settings_result result = load(files, {"--schema=typed.json", c.override_argument});
        EXPECT_EQ(result.valid, c.valid) << c.type << " " << c.override_argument;
        EXPECT_EQ(result.report.empty(), c.valid);
        if (!result.valid) {
            EXPECT_TRUE(result.settings.is_null());
        }
    }
}

TEST(SettingsValidation, ReportLayout) {
    const vqe_prototype::validation_result result =
        vqe_prototype::validate_settings(json(1.5), json::parse(R"({"type": "integer", "minimum": 2})"));
    EXPECT_FALSE(result.valid);
    EXPECT_EQ(result.report,
              "Settings validation failed. Errors:\n"
              "Expected number greater than or equal to 2.000000\nContext: <root>\n\n"
              "Value type not permitted by 'type' constraint.\nContext: <root>\n\n");

    const vqe_prototype::validation_result nested = vqe_prototype::validate_settings(
        json::parse(R"({"window": {"width": "wide"}})"),
        json::parse(R"({"properties": {"window": {"properties": {"width": {"type": "integer"}}}}})"));
    EXPECT_NE(nested.report.find("Context: <root>, [window], [width]\n\n"), std::string::npos) << nested.report;
}

TEST(WorkloadSettings, ReadsFilesThroughTheSdkFileLayer) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vqe_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "settings");
    std::ofstream(folder / "settings/default.yaml") << "logging_enabled: true\nlog_level: 1\n";
    std::ofstream(folder / "settings/schema.yaml") << "type: object\nrequired: [log_level]\n";
    vq_std::allow_loose_files = true;
    const vqe_prototype::settings_result result = vqe_prototype::load_workload_settings(
        {"feature_test", "--settings=" + (folder / "settings/default.yaml").string(),
         "--schema=" + (folder / "settings/schema.yaml").string(), "--log_level=2"},
        [](const std::filesystem::path& path) { return vq_std::read_file_to_string(path); });
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(result.valid) << result.report;
    EXPECT_EQ(result.settings, json({{"logging_enabled", true}, {"log_level", 2}}));
}

}  // namespace
