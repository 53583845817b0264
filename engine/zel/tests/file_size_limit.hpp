#pragma once
// Lets a test meet a full disk without one: for the scope's life the files
// this process writes may not grow beyond a few bytes, and SIGXFSZ is
// ignored so the write that crosses the limit fails with EFBIG instead of
// ending the process. Each test runs in a process of its own under ctest;
// the limit is restored on leaving the scope either way.
#include <csignal>

#include <sys/resource.h>

namespace zel::testing {

class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

private:
    rlimit saved_{};
    void (*previous_handler_)(int) = SIG_DFL;
};

}  // namespace zel::testing
