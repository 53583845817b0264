#pragma once
#include <cstddef>
#include <memory>

#include "engine/zel/logging/log_listener.hpp"
#include "engine/zel/logging/text_writer.hpp"

namespace zel::logging {

// Turns records into text and hands it to its writer, which it owns.
class text_formatter_base : public log_listener {
public:
    void on_record(const log_record& record) override {
        if (writer_) format_and_write(record);
    }

protected:
    text_formatter_base(std::unique_ptr<text_writer> writer, std::size_t indent_width, bool option)
        : writer_(std::move(writer)), indent_width_(indent_width), option_(option) {}
    virtual void format_and_write(const log_record& record) = 0;

    std::unique_ptr<text_writer> writer_;
    std::size_t indent_width_;
    bool option_;
};

// A plain line per record. Console style: a time stamp first and a bare line
// feed at the end; otherwise no time and "\r\n".
class raw_text_formatter : public text_formatter_base {
public:
    raw_text_formatter(std::unique_ptr<text_writer> writer, std::size_t indent_width, bool console_style)
        : text_formatter_base(std::move(writer), indent_width, console_style) {}

protected:
    void format_and_write(const log_record& record) override;
};

// A table row per record of an HTML document whose head is written with the
// first record and whose tail is written when the formatter ends.
class html_formatter : public text_formatter_base {
public:
    html_formatter(std::unique_ptr<text_writer> writer, std::size_t indent_width, bool monospace)
        : text_formatter_base(std::move(writer), indent_width, monospace) {}
    ~html_formatter() override;

protected:
    void format_and_write(const log_record& record) override;

private:
    bool header_written_ = false;
};

// Escapes the characters that would change an HTML document's structure.
std::string html_escape(const std::string& text);

}  // namespace zel::logging
