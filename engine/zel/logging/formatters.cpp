#include <cstdio>

#include <boost/format.hpp>

#include "engine/zel/logging/text_formatter_base.hpp"
#include "engine/zel/special_folder.hpp"
#include "engine/zel/win32_error.hpp"
#include "platform/win32/win32.hpp"

namespace zel::logging {
namespace {

std::string two_digits(const char* format, const time_of_day& t) {
    char text[32];
    std::snprintf(text, sizeof text, format, t.hours, t.minutes, t.seconds);
    return text;
}

std::string computer_name() {
    wchar_t name[32] = {};
    DWORD size = 32;
    if (!GetComputerNameW(name, &size)) throw win32_error("GetComputerName");
    return to_utf8(std::wstring(name, size));
}

}  // namespace

const level_tag warning{"warning"};
const level_tag error{"error"};

const char* level_prefix(const level_tag* level) {
    if (level == &warning) return "Warning: ";
    if (level == &error) return "Error: ";
    return "";
}

time_of_day time_of_day_of(const log_record& record) {
    const auto ticks = record.time.time_of_day().total_microseconds() % 86400000000LL;
    const int hours = static_cast<int>(ticks / 3600000000LL);
    const int minutes = static_cast<int>(ticks / 60000000LL % 60);
    const int seconds = static_cast<int>(ticks / 1000000LL % 60);
    return {hours, minutes, seconds};
}

std::string html_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

void raw_text_formatter::format_and_write(const log_record& record) {
    std::string line;
    if (option_) line = two_digits("%02d:%02d:%02d ", time_of_day_of(record));
    line.append(static_cast<std::size_t>(record.indentation > 0 ? record.indentation : 0) * indent_width_, ' ');
    line += level_prefix(record.level);
    line += record.message;
    line += option_ ? "\n" : "\r\n";
    writer_->write(line);
}

void html_formatter::format_and_write(const log_record& record) {
    if (!header_written_) {
        writer_->write((boost::format("<head>\n<title>Log output from %1%</title>\n</head>\n<body>\n<table>\n"
                                      "<colgroup valign=\"top\">\n<col width=\"0*\">\n<col width=\"1*\">\n"
                                      "</colgroup>\n\n") %
                        html_escape(computer_name()))
                           .str());
        header_written_ = true;
    }
    const bool is_error = record.level == &error;
    const bool monospace = option_;
    std::string row;
    if (record.level == &warning)
        row = "<tr bgcolor=\"#ffff00\">\n";
    else if (is_error)
        row = "<tr bgcolor=\"#ff0000\">\n";
    else
        row = "<tr>\n";

    row += "<td>";
    if (monospace) row += "<tt>";
    if (is_error) row += "<font color=\"#ffffff\">";
    row += two_digits("%02d:%02d:%02d", time_of_day_of(record));
    if (is_error) row += "</font>";
    if (monospace) row += "</tt>";
    row += "</td>\n";

    if (record.indentation != 0)
        row += (boost::format("<td><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"%1%\"></td><td>") %
                (static_cast<std::int64_t>(indent_width_) * record.indentation))
                   .str();
    else
        row += "<td>";
    if (is_error) row += "<font color=\"#ffffff\">";
    if (monospace) row += "<pre>";
    row += "\n";
    row += level_prefix(record.level);
    // Messages carry arbitrary text (shader sources, paths with '<' or '&');
    // unescaped they would break the document.
    row += html_escape(record.message);
    row += "\n";
    if (monospace) row += "</pre>";
    if (is_error) row += "</font>";
    row += record.indentation != 0 ? "</td></tr></table></td>\n" : "</td>\n";
    row += "</tr>\n\n";
    writer_->write(row);
}

html_formatter::~html_formatter() {
    if (!header_written_ || !writer_) return;
    try {
        writer_->write("</table>\n</body>\n");
    } catch (...) {
        // The document stays without its tail; nothing else can be done here.
    }
}

}  // namespace zel::logging
