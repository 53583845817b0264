#include <iostream>

#include <boost/filesystem/operations.hpp>

#include "engine/zel/io_exception.hpp"
#include "engine/zel/exceptions/context.hpp"
#include "engine/zel/logging/text_file_writer.hpp"
#include "engine/zel/special_folder.hpp"

namespace zel::logging {

void stdout_writer::write(const std::string& text) {
    std::cout << text;
    std::cout.flush();
}

text_file_writer::text_file_writer(boost::filesystem::path path, bool append)
    : path_(std::move(path)), file_(INVALID_HANDLE_VALUE), append_(append) {}

text_file_writer::~text_file_writer() { close(); }

void text_file_writer::close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
}

HANDLE text_file_writer::create(DWORD disposition) {
    const auto parent = path_.parent_path();
    if (!parent.empty()) {
        boost::system::error_code ec;
        const auto status = boost::filesystem::status(parent, ec);
        if (status.type() == boost::filesystem::status_error || status.type() == boost::filesystem::file_not_found)
            boost::filesystem::create_directories(parent);
    }
    return CreateFileW(from_utf8(path_.string()).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, 0,
                       nullptr);
}

namespace {

[[noreturn]] void throw_open_failure(const boost::filesystem::path& path) {
    native_file_error e(native_file_error::win32_code{GetLastError()},
                        std::make_shared<exceptions::file_path_context>(path));
    e.add_context(std::make_shared<exceptions::string_context>("opening text file failed"));
    throw e;
}

}  // namespace

void text_file_writer::open() {
    file_ = create(append_ ? OPEN_ALWAYS : CREATE_ALWAYS);
    if (file_ != INVALID_HANDLE_VALUE && append_) {
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(file_, zero, nullptr, FILE_END)) close();
    }
    if (file_ == INVALID_HANDLE_VALUE) throw_open_failure(path_);
}

bool text_file_writer::create_new() {
    close();
    file_ = create(CREATE_NEW);
    if (file_ != INVALID_HANDLE_VALUE) return true;
    if (GetLastError() == ERROR_FILE_EXISTS) return false;
    throw_open_failure(path_);
}

void text_file_writer::write(const std::string& text) {
    if (file_ == INVALID_HANDLE_VALUE) open();
    DWORD written = 0;
    if (!WriteFile(file_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
        native_file_error e(native_file_error::win32_code{GetLastError()},
                            std::make_shared<exceptions::file_path_context>(path_));
        e.add_context(std::make_shared<exceptions::string_context>("Writing to text file failed"));
        throw e;
    }
}

void text_file_writer::close_and_remove() {
    close();
    boost::filesystem::remove(path_);
}

}  // namespace zel::logging
