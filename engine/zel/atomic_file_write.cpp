#include "engine/zel/atomic_file_write.hpp"

#include <boost/filesystem/operations.hpp>

namespace zel {

void write_file_atomically(const boost::filesystem::path& file, bool text_mode,
                           const std::function<void(native_file_output_stream&)>& write) {
    // Beside the target, so the rename stays within one file system.
    const boost::filesystem::path temporary =
        file.parent_path() / boost::filesystem::unique_path(file.filename().string() + ".%%%%-%%%%-%%%%.tmp");
    try {
        native_file_output_stream out(temporary, text_mode);
        write(out);
        out.close();
        boost::filesystem::rename(temporary, file);
    } catch (...) {
        boost::system::error_code ignored;
        boost::filesystem::remove(temporary, ignored);
        throw;
    }
}

}  // namespace zel
