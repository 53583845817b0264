#pragma once
// The host line protocol: one command a line in, numbered replies out.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "engine_d3d11/content/communication.hpp"
#include "engine_d3d11/content/watchdog.hpp"

namespace content {

// Every line feed becomes "///" so an error text fits one reply line.
std::string single_line_text(const std::string& text);

// The process id of a watchdog line: the text after its first blank, an
// unsigned 32-bit decimal with an optional sign ("-" negates modulo 2^32).
// Empty when the text does not convert.
std::optional<std::uint32_t> watchdog_process_id(const std::string& line);

// Thrown after 801 for a watchdog whose number does not convert.
class bad_lexical_cast : public std::exception {
public:
    const char* what() const noexcept override;
};

class standard_io_communication : public communication {
public:
    standard_io_communication(std::istream& in, std::ostream& out);

    void serve(workload& target) override;
    // True after "exit", when the watched process has ended, or at the end
    // of input (a closed input must not leave the caller spinning).
    bool finished() override;
    void work_extra() override;

    void reply(int code, const std::string& text);

private:
    enum class block_result { complete = 0, ended = 1, bad_keyword = 2 };

    bool input_pending();
    std::string read_line();
    void dispatch_command(const std::string& line, workload& target);
    void report(workload& target, int failed, int cancelled, int ok, const char* ok_text,
                const char* cancel_text);
    block_result read_settings_block(std::string& text);

    std::istream& in_;
    std::ostream& out_;
    std::shared_ptr<content::watchdog> watchdog_;
    bool exit_received_ = false;
    bool input_ended_ = false;
};

}  // namespace content
