#pragma once
// Makes the disk take only the first bytes of any file written while it
// lives, so that tests can see what a writer does with a short write.
// Restores the file-size limit and the signal it raises.
#include <csignal>
#include <sys/resource.h>

namespace platform::wic::testing {

class scoped_file_size_limit {
public:
    explicit scoped_file_size_limit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~scoped_file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    scoped_file_size_limit(const scoped_file_size_limit&) = delete;
    scoped_file_size_limit& operator=(const scoped_file_size_limit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace platform::wic::testing
