#include "engine_d3d11/content/standard_io_communication.hpp"

#include <istream>
#include <limits>
#include <ostream>

#include "engine/zel/logging/log.hpp"
#include "engine_d3d11/content/workload.hpp"

namespace content {
namespace {

// 254 characters and the terminator: the longest line the host sends.
constexpr std::streamsize line_buffer = 255;

void strip_line_ends(std::string& text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
}

}  // namespace

std::string single_line_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "///";
        else
            out += c;
    }
    return out;
}

std::optional<std::uint32_t> watchdog_process_id(const std::string& line) {
    const auto blank = line.find(' ');
    if (blank == std::string::npos) return std::nullopt;
    std::string number = line.substr(blank + 1);
    bool negate = false;
    if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
        negate = number[0] == '-';
        number.erase(0, 1);
    }
    if (number.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : number) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    auto result = static_cast<std::uint32_t>(value);
    return negate ? static_cast<std::uint32_t>(0u - result) : result;
}

const char* bad_lexical_cast::what() const noexcept {
    return "bad lexical cast: source type value could not be interpreted as target";
}

standard_io_communication::standard_io_communication(std::istream& in, std::ostream& out)
    : in_(in), out_(out) {}

void standard_io_communication::reply(int code, const std::string& text) {
    const std::string line = std::to_string(code) + " " + text;
    out_ << line << '\n' << std::flush;
    zel::logging::log(line);
}

void standard_io_communication::work_extra() { reply(304, "Work extra"); }

bool standard_io_communication::finished() {
    if (exit_received_ || input_ended_) return true;
    return watchdog_ && watchdog_->has_exited();
}

bool standard_io_communication::input_pending() {
    in_.clear();
    const bool pending = in_.peek() != std::istream::traits_type::eof();
    in_.clear();
    return pending;
}

std::string standard_io_communication::read_line() {
    char buffer[line_buffer] = {};
    in_.getline(buffer, line_buffer);
    std::string line(buffer);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void standard_io_communication::serve(workload& target) {
    if (finished()) return;
    while (true) {
        if (!input_pending()) {
            // The host closed its end without "exit": stop as "exit" would.
            input_ended_ = true;
            zel::logging::log("End of input: serving ends");
            return;
        }
        const std::string line = read_line();
        if (line.empty()) {
            in_.clear();
            return;
        }
        zel::logging::log("in: " + line);
        dispatch_command(line, target);
        if (finished()) return;
    }
}

void standard_io_communication::report(workload& target, int failed, int cancelled, int ok,
                                       const char* ok_text, const char* cancel_text) {
    if (target.has_failed())
        reply(failed, single_line_text(target.error_message()));
    else if (target.is_cancelled())
        reply(cancelled, cancel_text);
    else
        reply(ok, ok_text);
}

void standard_io_communication::dispatch_command(const std::string& line, workload& target) {
    zel::logging::log("Command: " + line);
    if (line == "singleinit") {
        reply(100, "SingleInitBegin");
        target.init_synchronous();
        report(target, 103, 102, 101, "SingleInitOK", "SingleInitCancel");
    } else if (line == "init") {
        reply(200, "InitBegin");
        target.init();
        report(target, 203, 202, 201, "InitOK", "InitCancel");
    } else if (line == "work") {
        reply(300, "WorkBegin");
        target.work(*this);
        report(target, 303, 302, 301, "WorkOK", "WorkCancel");
    } else if (line == "deinit") {
        reply(400, "DeinitBegin");
        target.deinit();
        if (target.has_failed() || target.is_cancelled())
            reply(402, single_line_text(target.error_message()));
        else
            reply(401, "DeinitOK");
    } else if (line == "status") {
        reply(500, "Status");
    } else if (line == "cancel") {
        target.cancel();
    } else if (line == "finish") {
        target.finish();
    } else if (line == "results") {
        reply(700, "ResultBegin");
        const std::string text = target.results().text;
        std::string::size_type start = 0;
        while (true) {
            const auto end = text.find('\n', start);
            reply(701, text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        reply(702, "ResultEnd");
    } else if (line.find("watchdog") != std::string::npos) {
        try {
            const auto id = watchdog_process_id(line);
            if (!id) throw bad_lexical_cast();
            watchdog_ = std::make_shared<watchdog>(*id);
            reply(800, "WatchdogOK");
        } catch (const std::exception& error) {
            reply(801, single_line_text(error.what()));
            throw;
        } catch (...) {
            reply(801, "Unknown exception");
            throw;
        }
    } else if (line == "settings_begin") {
        std::string text;
        if (read_settings_block(text) != block_result::complete)
            reply(901, "SettingsError");
        else if (target.set_settings(text))
            reply(900, "SettingsOK");
        else
            reply(901, single_line_text(target.error_message()));
    } else if (line == "exit") {
        reply(1000, "Bye");
        exit_received_ = true;
    } else {
        reply(0, "Unknown command");
    }
}

standard_io_communication::block_result standard_io_communication::read_settings_block(std::string& text) {
    text.clear();
    while (true) {
        in_.clear();
        if (in_.peek() == std::istream::traits_type::eof()) {
            in_.clear();
            return block_result::ended;
        }
        char buffer[line_buffer + 1] = {};
        // A line longer than the buffer comes back in pieces; each piece is
        // read as a line of its own.
        in_.getline(buffer, line_buffer);
        if (in_.fail() && !in_.eof()) in_.clear();
        std::string piece(buffer);
        strip_line_ends(piece);
        if (piece.empty() || piece[0] == ' ') continue;
        const auto blank = piece.find(' ');
        const std::string keyword = piece.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : piece.substr(blank + 1);
        if (keyword == "settings_more") {
            text += "\r\n" + rest;
        } else if (keyword == "settings_end") {
            return block_result::complete;
        } else {
            return block_result::bad_keyword;
        }
    }
}

}  // namespace content
