#include "engine_d3d11/content/graphics_test/graphics_test_workload.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine_d3d11/content/setting_readers.hpp"

namespace content::graphics_test {

graphics_test_workload::graphics_test_workload(zel::symbol_table& symbols, settings_listener* listener)
    : d3d11_workload(symbols), listener_(listener) {}

std::shared_ptr<d3d11_workload_contents> graphics_test_workload::create_contents(
    const std::string&, const std::shared_ptr<zel::d3d11::device>&, zel::dxgi::factory&,
    const boost::shared_ptr<zel::dxgi::adapter>&) {
    // The archive the host names is mounted before the test description is
    // looked for, since it may hold that description.
    if (listener_) {
        const std::string archive = setting_text(*settings(), setting_path("ux_dat_path"), "");
        if (!archive.empty()) listener_->on_archive(archive);
    }
    throw zel::exceptions::any_error(contents_unavailable_text);
}

}  // namespace content::graphics_test
