// Feeds arbitrary bytes to the settings loader as a YAML file, a JSON file
// and one override argument, validated against a small schema. Every failure
// must be an exception with a message, never a crash or a hang.
#include <cstdint>
#include <exception>
#include <string>

#include "prototype-sdk/src/vqe_prototype/workload_settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto reader = [&](const std::filesystem::path& path) -> std::string {
        if (path == "schema.json") return R"({"type": "object", "properties": {"log_level": {"type": "integer"}}})";
        return input;
    };
    const vqe_prototype::argument_list runs[] = {
        {"fuzz", "--settings=input.yaml", "--schema=schema.json"},
        {"fuzz", "--settings=input.json", "--schema=schema.json"},
        {"fuzz", "--schema=schema.json", "--" + input},
    };
    for (const vqe_prototype::argument_list& arguments : runs) {
        try {
            const vqe_prototype::settings_result result = vqe_prototype::load_workload_settings(arguments, reader);
            (void)result.settings.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        } catch (const std::exception& e) {
            (void)e.what();
        }
    }
    return 0;
}
