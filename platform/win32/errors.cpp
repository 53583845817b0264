// Last-error codes, their system texts, and the C runtime's error and
// formatting functions.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

namespace {

thread_local DWORD last_error = ERROR_SUCCESS;

// The stand-in's own texts for the codes it produces; like the platform's,
// each ends with a line break.
struct error_text {
    DWORD code;
    const char* text;
};

constexpr error_text error_texts[] = {
    {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file.\r\n"},
    {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command.\r\n"},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device.\r\n"},
    {ERROR_READ_FAULT, "The system cannot read from the specified device.\r\n"},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process.\r\n"},
    {ERROR_HANDLE_EOF, "Reached the end of the file.\r\n"},
    {ERROR_NOT_SUPPORTED, "The request is not supported.\r\n"},
    {ERROR_FILE_EXISTS, "The file exists.\r\n"},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
    {ERROR_DISK_FULL, "There is not enough space on the disk.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found.\r\n"},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
    {ERROR_NOT_OWNER, "Attempt to release mutex not owned by caller.\r\n"},
    {ERROR_INVALID_TASK_NAME, "The specified task name is invalid.\r\n"},
};

const char* win32_text(DWORD code) {
    for (const auto& entry : error_texts)
        if (entry.code == code) return entry.text;
    return nullptr;
}

// The system's text of a code: a Win32 error code, an HRESULT the
// stand-ins return (DXGI, Direct3D, COM), or a Win32 code wrapped as an
// HRESULT (0x8007xxxx); empty when there is none.
std::string system_text(DWORD code) {
    if (const char* text = win32_text(code)) return text;
    const std::string hresult = platform::win32::hresult_text(static_cast<HRESULT>(code));
    if (!hresult.empty()) return hresult + "\r\n";
    if ((code & 0xFFFF0000u) == 0x80070000u)
        if (const char* text = win32_text(code & 0xFFFFu)) return text;
    return {};
}

std::mutex debug_lock;
std::string& debug_text() {
    static std::string text;
    return text;
}

}  // namespace

DWORD GetLastError() { return last_error; }
void SetLastError(DWORD code) { last_error = code; }

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD message_id, DWORD, LPSTR buffer, DWORD size, va_list*) {
    if (auto fault = platform::take_fault("FormatMessageA")) {
        SetLastError(static_cast<DWORD>(*fault));
        return 0;
    }
    const std::string found = (flags & FORMAT_MESSAGE_FROM_SYSTEM) ? system_text(message_id) : std::string();
    if (found.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    const char* text = found.c_str();
    const std::size_t length = found.size();
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        auto* copy = static_cast<char*>(LocalAlloc(0, length + 1));
        if (!copy) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        std::memcpy(copy, text, length + 1);
        *reinterpret_cast<char**>(buffer) = copy;
    } else {
        if (size <= length) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(buffer, text, length + 1);
    }
    return static_cast<DWORD>(length);
}

HLOCAL LocalAlloc(UINT, SIZE_T bytes) { return std::malloc(bytes ? bytes : 1); }

HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}

void OutputDebugStringA(LPCSTR text) {
    if (!text) return;
    std::lock_guard guard(debug_lock);
    debug_text() += text;
}

void OutputDebugStringW(LPCWSTR text) {
    if (!text) return;
    OutputDebugStringA(platform::win32::narrow(text).c_str());
}

int vsprintf_s(char* buffer, std::size_t size, const char* format, va_list arguments) {
    if (!buffer || size == 0 || !format) return -1;
    const int needed = std::vsnprintf(buffer, size, format, arguments);
    if (needed < 0) {
        buffer[0] = '\0';
        return -1;
    }
    return static_cast<std::size_t>(needed) < size ? needed : -1;
}

int sprintf_s(char* buffer, std::size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = vsprintf_s(buffer, size, format, arguments);
    va_end(arguments);
    return result;
}

int strerror_s(char* buffer, std::size_t size, int error_number) {
    if (!buffer || size == 0) return EINVAL;
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(error_number, buffer, size);
    if (text != buffer) {
        std::strncpy(buffer, text, size - 1);
        buffer[size - 1] = '\0';
    }
    return 0;
}

namespace platform::win32 {

std::string debug_output() {
    std::lock_guard guard(debug_lock);
    return debug_text();
}

void clear_debug_output() {
    std::lock_guard guard(debug_lock);
    debug_text().clear();
}

DWORD error_from_errno(int error_number) {
    switch (error_number) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EBADF: return ERROR_INVALID_HANDLE;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EEXIST: return ERROR_FILE_EXISTS;
        case ENOSPC: return ERROR_DISK_FULL;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case EBUSY: return ERROR_SHARING_VIOLATION;
        case ENOTSUP: return ERROR_NOT_SUPPORTED;
        default: return ERROR_INVALID_PARAMETER;
    }
}

}  // namespace platform::win32
