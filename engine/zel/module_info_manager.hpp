#pragma once
// The process's cache of module descriptions, one per module name: the
// loader's description, replaced by the module's map file when one is found.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <boost/filesystem/path.hpp>

#include "engine/zel/basic_module_info.hpp"
#include "engine/zel/module_info.hpp"

namespace zel::runtime_info {

class module_info_manager {
public:
    // Where a module's map file is looked for.
    using map_locator = std::function<boost::filesystem::path(const basic_module_info&)>;

    // The process's manager, created on first use.
    static std::shared_ptr<module_info_manager> instance();

    // A manager of its own; the default locator is map_file::map_path's rule.
    explicit module_info_manager(map_locator locate = {});

    // The module holding the address, or null when no module can be found.
    std::shared_ptr<module_info> get(std::uint64_t address);

private:
    map_locator locate_;
    // Two threads failing checks at once may both describe modules.
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<module_info>> modules_;
};

}  // namespace zel::runtime_info
