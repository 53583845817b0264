#include "engine/zel/logging/debug_log.hpp"

#include <exception>

#include <boost/filesystem/operations.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/special_folder.hpp"
#include "platform/win32/win32.hpp"

namespace zel::logging {

std::unique_ptr<text_file_writer> open_debug_log(const boost::filesystem::path& folder, const std::string& extension) {
    try {
        const boost::filesystem::path dir =
            folder.empty() ? boost::filesystem::path(get_special_folder(CSIDL_PERSONAL, debug_log_sub_folder)) : folder;
        boost::filesystem::path path = dir / ("WorkloadDebugLog." + extension);
        for (unsigned n = 1; boost::filesystem::exists(path); ++n)
            path = dir / ("WorkloadDebugLog" + std::to_string(n) + "." + extension);
        auto writer = std::make_unique<text_file_writer>(path, false);
        writer->close_and_remove();
        return writer;
    } catch (const std::exception&) {
        throw exceptions::any_error("Log creation failed.");
    }
}

}  // namespace zel::logging
