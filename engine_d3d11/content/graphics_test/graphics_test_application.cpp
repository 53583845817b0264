#include "engine_d3d11/content/graphics_test/graphics_test_application.hpp"

#include "engine_d3d11/content/graphics_test/graphics_test_workload.hpp"

namespace content::graphics_test {

graphics_test_application::graphics_test_application(const std::vector<std::string>& arguments)
    : application("graphics_test", arguments), symbols_(std::make_unique<zel::symbol_table>()) {}

// The symbol table goes before the base part's listener and archives.
graphics_test_application::~graphics_test_application() { symbols_.reset(); }

std::shared_ptr<workload> graphics_test_application::create_workload(settings_listener& listener) {
    return std::make_shared<graphics_test_workload>(*symbols_, &listener);
}

}  // namespace content::graphics_test
