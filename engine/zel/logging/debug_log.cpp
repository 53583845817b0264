#include "engine/zel/logging/debug_log.hpp"

#include <exception>


#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/special_folder.hpp"
#include "platform/win32/win32.hpp"

namespace zel::logging {

std::unique_ptr<text_file_writer> open_debug_log(const boost::filesystem::path& folder, const std::string& extension) {
    try {
        const boost::filesystem::path dir =
            folder.empty() ? boost::filesystem::path(get_special_folder(CSIDL_PERSONAL, debug_log_sub_folder)) : folder;
        // The name is taken by creating the file exclusively: runs started
        // together would otherwise all see the same free name and write
        // over each other's logs. The file is new, so the log starts empty.
        for (unsigned n = 0;; ++n) {
            const std::string counter = n == 0 ? std::string() : std::to_string(n);
            auto writer = std::make_unique<text_file_writer>(dir / ("WorkloadDebugLog" + counter + "." + extension),
                                                             false);
            if (writer->create_new()) return writer;
        }
    } catch (const std::exception& e) {
        // The cause goes along: a folder below a file or a full disk is for
        // the user to mend, who can only do so knowing which.
        throw exceptions::any_error(std::string("Log creation failed. ") + e.what());
    }
}

}  // namespace zel::logging
