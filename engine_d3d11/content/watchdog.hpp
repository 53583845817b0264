#pragma once
// The host's process, watched so that serving ends when the host dies.
#include <cstdint>

#include "platform/win32/win32.hpp"

namespace content {

class watchdog {
public:
    // Opens the process for synchronisation; zel::win32_error on failure.
    explicit watchdog(std::uint32_t process_id);
    ~watchdog();
    watchdog(const watchdog&) = delete;
    watchdog& operator=(const watchdog&) = delete;

    std::uint32_t process_id() const { return process_id_; }
    // True once the process has been seen to end; the handle is then dropped.
    bool has_exited();

private:
    std::uint32_t process_id_;
    HANDLE handle_;
};

}  // namespace content
