#pragma once
#include <boost/filesystem/path.hpp>

#include "engine/zel/logging/text_writer.hpp"
#include "platform/win32/win32.hpp"

namespace zel::logging {

// Opens its file on the first write (creating missing parent folders) and
// keeps it open until close_and_remove or destruction.
class text_file_writer : public text_writer {
public:
    text_file_writer(boost::filesystem::path path, bool append);
    ~text_file_writer() override;
    text_file_writer(const text_file_writer&) = delete;
    text_file_writer& operator=(const text_file_writer&) = delete;

    void write(const std::string& text) override;
    void close_and_remove();
    // Creates the file now, only if no file of that name exists, and keeps
    // it open for the writes: false when the name is taken. Two processes
    // choosing a free name at once can never both get it. Missing parent
    // folders are created; other failures throw as opening does.
    bool create_new();
    const boost::filesystem::path& path() const { return path_; }

private:
    void open();
    HANDLE create(DWORD disposition);
    void close();

    boost::filesystem::path path_;
    HANDLE file_;
    bool append_;
};

}  // namespace zel::logging
