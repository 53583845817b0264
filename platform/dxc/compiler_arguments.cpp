#include "platform/dxc/compiler_arguments.hpp"

namespace platform::dxc {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

void add_define(const std::string& definition, hlsl_compilation& request) {
    const auto equals = definition.find('=');
    if (equals == std::string::npos)
        request.defines.emplace_back(definition, "1");
    else
        request.defines.emplace_back(definition.substr(0, equals), definition.substr(equals + 1));
}

}  // namespace

std::string apply_compiler_arguments(const std::vector<std::string>& arguments, hlsl_compilation& request) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string argument = trimmed(arguments[i]);
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) return false;
            out = trimmed(arguments[++i]);
            return true;
        };
        if (argument.empty() || argument == "-Ges" || argument == "-Zpc" || argument == "-enable-templates" ||
            argument == "-enable-16bit-types" || argument == "-Qembed_debug" || argument == "-fvk-use-gl-layout")
            continue;
        if (argument == "-spirv") {
            request.spirv = true;
        } else if (argument == "-fvk-invert-y") {
            request.invert_y = true;
        } else if (argument.starts_with("-fspv-target-env=")) {
            request.spirv_target_environment = argument.substr(17);
        } else if (argument.starts_with("-exports ")) {
            std::string names = trimmed(argument.substr(9));
            if (names.empty()) return argument;
            for (std::size_t start = 0; start <= names.size();) {
                std::size_t end = names.find(';', start);
                if (end == std::string::npos) end = names.size();
                request.exports.push_back(names.substr(start, end - start));
                start = end + 1;
            }
        } else if (argument == "-WX") {
            request.warnings_are_errors = true;
        } else if (argument == "-Zpr") {
            request.row_major_matrices = true;
        } else if (argument == "-Zi") {
            request.debug_info = true;
        } else if (argument == "-Od" || argument == "-O0") {
            request.optimization_level = 0;
        } else if (argument.size() == 3 && argument.compare(0, 2, "-O") == 0 && argument[2] >= '1' &&
                   argument[2] <= '3') {
            request.optimization_level = argument[2] - '0';
        } else if (argument == "-D" || argument == "-E" || argument == "-T") {
            std::string given;
            if (!value(given) || given.empty()) return argument;
            if (argument == "-D") add_define(given, request);
            if (argument == "-E") request.entry_point = given;
            if (argument == "-T") request.profile = given;
        } else if (argument.compare(0, 2, "-D") == 0) {
            add_define(argument.substr(2), request);
        } else {
            return argument;
        }
    }
    return {};
}

}  // namespace platform::dxc
