#pragma once
// A content file read whole as text.
#include <string>

namespace zel::graphics::assets {

class string_asset {
public:
    // Reads the whole file through the content file system (mounted archives
    // first, then the loose file). A missing file raises the stream's error;
    // a file that yields fewer bytes than its size raises eof_reached.
    explicit string_asset(const std::string& asset_path);

    const std::string& path() const { return path_; }
    const std::string& text() const { return text_; }

private:
    std::string path_;
    std::string text_;
};

// The whole file as text, read as a string asset reads it. The first bytes
// of every text of at least that many bytes feed the loaded-data digest.
std::string read_text_asset(const std::string& path);

}  // namespace zel::graphics::assets
