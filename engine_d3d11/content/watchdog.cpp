#include "engine_d3d11/content/watchdog.hpp"

#include "engine/zel/win32_error.hpp"

namespace content {

watchdog::watchdog(std::uint32_t process_id)
    : process_id_(process_id), handle_(OpenProcess(SYNCHRONIZE, FALSE, process_id)) {
    if (!handle_) throw zel::win32_error("OpenProcess", "Trying to use the object for synchronization.");
}

watchdog::~watchdog() {
    if (handle_) CloseHandle(handle_);
}

bool watchdog::has_exited() {
    if (!handle_) return true;
    const DWORD result = WaitForSingleObject(handle_, 0);
    if (result == WAIT_TIMEOUT) return false;
    if (result == WAIT_OBJECT_0) {
        CloseHandle(handle_);
        handle_ = nullptr;
        return true;
    }
    throw zel::win32_error(static_cast<int>(result), "WaitForSingleObject");
}

}  // namespace content
