#pragma once
// The file behind the Direct3D 11 programs' debug log. The path is narrow
// text and is opened as such; the file is opened before the first write
// (missing folders created), appended to or replaced as asked, and kept
// open until the writer goes.
#include <string>

#include "engine/zel/logging/text_writer.hpp"
#include "platform/win32/win32.hpp"

namespace zel::logging::inline d3d11 {

class text_file_writer : public text_writer {
public:
    text_file_writer(std::string path, bool append);
    ~text_file_writer() override;
    text_file_writer(const text_file_writer&) = delete;
    text_file_writer& operator=(const text_file_writer&) = delete;

    // Opens the file when it is not open yet. Throws native_file_error with
    // the path, the system's error and "opening text file failed", or with
    // "Writing to text file failed" when the write fails.
    void write(const std::string& text) override;

    const std::string& path() const { return path_; }
    bool is_open() const { return file_ != INVALID_HANDLE_VALUE; }

private:
    void open();

    std::string path_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool append_;
};

}  // namespace zel::logging::d3d11
