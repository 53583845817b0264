#include "converter/dependency_set.hpp"

#include <filesystem>
#include <system_error>

#include "converter/path_text.hpp"

namespace assetsmith {
namespace fs = std::filesystem;

bool dependency_set::up_to_date(const converter_settings& settings) const {
    auto oldest_target = fs::file_time_type::max();
    for (const std::string& target : targets) {
        const fs::path path = native_path(settings.target_root, target);
        std::error_code error;
        const fs::file_type type = fs::status(path, error).type();
        if (type == fs::file_type::not_found || type == fs::file_type::none || type == fs::file_type::unknown)
            return false;
        oldest_target = std::min(oldest_target, fs::last_write_time(path));
    }
    auto newest_source = fs::file_time_type::min();
    for (const std::string& source : sources) {
        if (source.empty()) continue;
        newest_source = std::max(newest_source, fs::last_write_time(native_path(settings.source_root, source)));
    }
    return oldest_target >= newest_source;
}

}  // namespace assetsmith
