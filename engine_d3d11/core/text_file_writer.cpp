#include "engine_d3d11/core/text_file_writer.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include "engine/zel/exceptions/context.hpp"
#include "engine/zel/io_exception.hpp"

namespace zel::logging::inline d3d11 {
namespace {

[[noreturn]] void throw_file_error(const std::string& path, DWORD code, const char* what) {
    native_file_error e(native_file_error::win32_code{code}, std::make_shared<exceptions::file_path_context>(path));
    e.add_context(std::make_shared<exceptions::string_context>(what));
    throw e;
}

}  // namespace

text_file_writer::text_file_writer(std::string path, bool append) : path_(std::move(path)), append_(append) {}

text_file_writer::~text_file_writer() {
    if (is_open()) CloseHandle(file_);
}

void text_file_writer::open() {
    const boost::filesystem::path parent = boost::filesystem::path(path_).parent_path();
    if (!parent.empty() && !boost::filesystem::exists(parent)) boost::filesystem::create_directories(parent);
    HANDLE file = CreateFileA(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              append_ ? OPEN_ALWAYS : CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw_file_error(path_, GetLastError(), "opening text file failed");
    if (append_) {
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(file, zero, nullptr, FILE_END)) {
            // Writing from the start would overwrite what the file held.
            const DWORD code = GetLastError();
            CloseHandle(file);
            throw_file_error(path_, code, "opening text file failed");
        }
    }
    file_ = file;
}

void text_file_writer::write(const std::string& text) {
    if (!is_open()) open();
    DWORD written = 0;
    if (!WriteFile(file_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size())
        throw_file_error(path_, GetLastError(), "Writing to text file failed");
}

}  // namespace zel::logging::d3d11
