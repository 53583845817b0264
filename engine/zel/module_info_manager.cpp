#include "engine/zel/module_info_manager.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>

#include "engine/zel/io_exception.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/map_file.hpp"
#include "engine/zel/runtime_info_exception.hpp"

namespace zel::runtime_info {

std::shared_ptr<module_info_manager> module_info_manager::instance() {
    static const std::shared_ptr<module_info_manager> manager = std::make_shared<module_info_manager>();
    return manager;
}

module_info_manager::module_info_manager(map_locator locate) : locate_(std::move(locate)) {
    if (!locate_)
        locate_ = [](const basic_module_info& m) { return map_path_for(m.path(), boost::filesystem::initial_path()); };
}

std::shared_ptr<module_info> module_info_manager::get(std::uint64_t address) {
    std::lock_guard lock(mutex_);
    for (const auto& [name, module] : modules_)
        if (module && module->base_address() <= address && address < module->end_address()) return module;

    std::shared_ptr<basic_module_info> basic;
    try {
        basic = std::make_shared<basic_module_info>(address);
    } catch (const runtime_info_exception& e) {
        logging::log(
            boost::str(boost::format("Failed to recognise runtime module at %1$08p. %2%") % address % e.what()));
        return nullptr;
    }
    const std::string name = basic->name();
    modules_[name] = basic;

    const boost::filesystem::path path = locate_(*basic);
    boost::system::error_code ec;
    const auto status = boost::filesystem::status(path, ec);
    if (ec || status.type() == boost::filesystem::file_not_found || status.type() == boost::filesystem::status_error) {
        logging::log(boost::str(boost::format("Loading map file for %1% failed.") % basic->path().string()));
        return modules_[name];
    }
    try {
        auto map = std::make_shared<map_file>(basic);
        map->read_symbols(path);
        map->apply_fixup(map->preferred_load_address(), basic->base_address());
        map->keep_sized_symbols();
        modules_[name] = map;
    } catch (const native_file_error& e) {
        logging::log(
            boost::str(boost::format("Loading map file for %1% failed. %2%") % basic->path().string() % e.what()));
    }
    return modules_[name];
}

}  // namespace zel::runtime_info
