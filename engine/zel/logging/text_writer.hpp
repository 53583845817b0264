#pragma once
#include <string>

namespace zel::logging {

class text_writer {
public:
    virtual ~text_writer() = default;
    virtual void write(const std::string& text) = 0;
};

// Inserts the text into the standard output stream and flushes it.
class stdout_writer : public text_writer {
public:
    void write(const std::string& text) override;
};

}  // namespace zel::logging
