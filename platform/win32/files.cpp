// File handles over POSIX file descriptors.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win32/kernel_object.hpp"

namespace platform::win32 {
namespace {

class file_object final : public kernel_object {
public:
    explicit file_object(int fd) : fd_(fd) {}
    ~file_object() override { ::close(fd_); }
    DWORD wait(DWORD) override { return WAIT_OBJECT_0; }
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace
}  // namespace platform::win32

using namespace platform::win32;

namespace {

// Both forms open the same way; the narrow form's text is UTF-8 here, as is
// every path on this platform.
HANDLE create_file(const char* call, const char* path, DWORD access, DWORD disposition) {
    if (failed_by_injection(call)) return INVALID_HANDLE_VALUE;
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    const bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
    flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
        case OPEN_EXISTING: break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    const int fd = ::open(path, flags, 0644);
    if (fd < 0) {
        SetLastError(error_from_errno(errno));
        return INVALID_HANDLE_VALUE;
    }
    return register_handle(std::make_shared<file_object>(fd));
}

}  // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD, HANDLE) {
    return create_file("CreateFileW", path ? narrow(path).c_str() : nullptr, access, disposition);
}

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD, HANDLE) {
    return create_file("CreateFileA", path, access, disposition);
}

BOOL WriteFile(HANDLE file, LPCVOID data, DWORD size, DWORD* written, void*) {
    if (written) *written = 0;
    if (failed_by_injection("WriteFile")) return FALSE;
    auto object = lookup_as<file_object>(file);
    if (!object) return FALSE;
    const auto* bytes = static_cast<const char*>(data);
    DWORD done = 0;
    while (done < size) {
        const ssize_t n = ::write(object->fd(), bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetLastError(error_from_errno(errno));
            if (written) *written = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    return TRUE;
}

BOOL ReadFile(HANDLE file, LPVOID data, DWORD size, DWORD* read, void*) {
    if (read) *read = 0;
    if (failed_by_injection("ReadFile")) return FALSE;
    auto object = lookup_as<file_object>(file);
    if (!object) return FALSE;
    ssize_t n;
    do {
        n = ::read(object->fd(), data, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        SetLastError(error_from_errno(errno));
        return FALSE;
    }
    if (read) *read = static_cast<DWORD>(n);
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* new_position, DWORD method) {
    if (failed_by_injection("SetFilePointerEx")) return FALSE;
    auto object = lookup_as<file_object>(file);
    if (!object) return FALSE;
    const int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    const off_t position = ::lseek(object->fd(), static_cast<off_t>(distance.QuadPart), whence);
    if (position < 0) {
        SetLastError(error_from_errno(errno));
        return FALSE;
    }
    if (new_position) new_position->QuadPart = position;
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
    auto object = lookup_as<file_object>(file);
    if (!object || !size) return FALSE;
    const off_t current = ::lseek(object->fd(), 0, SEEK_CUR);
    const off_t end = ::lseek(object->fd(), 0, SEEK_END);
    ::lseek(object->fd(), current, SEEK_SET);
    if (end < 0) {
        SetLastError(error_from_errno(errno));
        return FALSE;
    }
    size->QuadPart = end;
    return TRUE;
}
