#include "platform/machine/machine.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

machine_description initial_description() {
    if (const char* file = std::getenv("PLATFORM_MACHINE"); file && *file)
        return load_machine_description(file);
    return {};
}

}  // namespace

machine_description load_machine_description(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot open machine description " + file.string());
    nlohmann::json doc;
    try {
        in >> doc;
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("cannot parse machine description " + file.string() + ": " + e.what());
    }
    machine_description d;
    if (!doc.is_object()) throw std::runtime_error("machine description " + file.string() + " is not an object");
    if (auto it = doc.find("sysfs_root"); it != doc.end() && it->is_string())
        d.sysfs_root = it->get<std::string>();
    if (auto it = doc.find("computer_name"); it != doc.end() && it->is_string())
        d.computer_name = it->get<std::string>();
    return d;
}

machine_description& machine() {
    static machine_description description = initial_description();
    return description;
}

void reset_machine() { machine() = initial_description(); }

}  // namespace platform
