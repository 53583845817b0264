#pragma once
// Runs legacyrun as its host does: standard input and output are pipes, one
// command line is written at a time and reply lines are read back.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace legacyrun_testing {

class host_process {
public:
    // Starts `program` with `arguments` in `folder`; HOME points at `home`
    // so nothing lands in the real documents folder, and `environment` adds
    // variables (the machine description, for one).
    host_process(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& folder, const std::filesystem::path& home,
                 const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        // A program that has ended must fail a write, not end the test.
        signal(SIGPIPE, SIG_IGN);
        int to_child[2], from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
            for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) close(fd);
            if (chdir(folder.c_str()) != 0) _exit(120);
            setenv("HOME", home.c_str(), 1);
            for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(121);
        }
        close(to_child[0]);
        close(from_child[1]);
        input_ = to_child[1];
        output_ = from_child[0];
    }

    ~host_process() {
        close_input();
        if (output_ >= 0) close(output_);
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    host_process(const host_process&) = delete;
    host_process& operator=(const host_process&) = delete;

    // Writes the line and its line feed; false when the program has closed
    // its input.
    bool send(const std::string& line) { return write_all(line + "\n"); }

    void close_input() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }

    // The next reply line without its line feed; empty at the end of output
    // or when nothing arrives in time.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        while (true) {
            const auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            if (!fill(timeout)) return std::nullopt;
        }
    }

    // Everything the program writes until it closes its output.
    std::string read_rest() {
        while (fill(std::chrono::seconds(20))) {
        }
        return std::exchange(buffer_, std::string());
    }

    // The exit status (0 to 255), or -1000 when the program did not end
    // normally.
    int exit_status() {
        if (!status_) {
            int status = 0;
            waitpid(pid_, &status, 0);
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
        }
        return *status_;
    }

    // The exit status once the program has ended, or nothing when it still
    // runs after `timeout`.
    std::optional<int> exit_status_within(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!status_) {
            int status = 0;
            const pid_t ended = waitpid(pid_, &status, WNOHANG);
            if (ended == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
            } else {
                if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
                usleep(2000);
            }
        }
        return status_;
    }

private:
    bool write_all(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Reads what is there; false at the end of output or after the timeout.
    bool fill(std::chrono::milliseconds timeout) {
        pollfd p{output_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
        char chunk[4096];
        const ssize_t n = read(output_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
    std::optional<int> status_;
};

}  // namespace legacyrun_testing
