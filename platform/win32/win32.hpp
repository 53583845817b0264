#pragma once
// Stand-in for the Windows system services the engines call: error texts,
// critical sections, kernel objects (mutexes, events, threads, files) and
// waits, threads started suspended, time, processor topology, known folders,
// text conversion, debug output and module information.
//
// Names, structures and numeric values are those of the platform's
// documentation, so engine code reads as it would on Windows. Behaviour is
// implemented on POSIX: processor topology comes from sysfs (root set by the
// machine description), known folders from the XDG folders, file handles are
// file descriptors. Calls that can fail take injected faults
// (platform/machine/faults.hpp) under their own name.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

// ---- basic types ----------------------------------------------------------
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using ULONG_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using UINT = unsigned int;
using HRESULT = std::int32_t;
using CHAR = char;
using WCHAR = wchar_t;  // 32-bit here; text crossing a file format is converted explicitly
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
using HANDLE = void*;
using HLOCAL = void*;
using HMODULE = void*;
using HWND = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr HRESULT S_OK = 0;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// ---- error codes ------------------------------------------------------------
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_NOT_OWNER = 288;
constexpr DWORD ERROR_INVALID_TASK_NAME = 1550;

// A Win32 error code as an HRESULT of the Win32 facility (0x8007xxxx);
// success and values that already are HRESULTs pass unchanged.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD code) {
    if (static_cast<HRESULT>(code) <= 0) return static_cast<HRESULT>(code);
    return static_cast<HRESULT>((code & 0x0000FFFFu) | 0x80070000u);
}

// ---- HRESULT values -----------------------------------------------------------
// The results the engines test for; the platform's error header holds them.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);

constexpr HRESULT DXGI_STATUS_OCCLUDED = static_cast<HRESULT>(0x087A0001);
constexpr HRESULT DXGI_STATUS_MODE_CHANGED = static_cast<HRESULT>(0x087A0007);
constexpr HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001);
constexpr HRESULT DXGI_ERROR_NOT_FOUND = static_cast<HRESULT>(0x887A0002);
constexpr HRESULT DXGI_ERROR_MORE_DATA = static_cast<HRESULT>(0x887A0003);
constexpr HRESULT DXGI_ERROR_UNSUPPORTED = static_cast<HRESULT>(0x887A0004);
constexpr HRESULT DXGI_ERROR_DEVICE_REMOVED = static_cast<HRESULT>(0x887A0005);
constexpr HRESULT DXGI_ERROR_DEVICE_HUNG = static_cast<HRESULT>(0x887A0006);
constexpr HRESULT DXGI_ERROR_DEVICE_RESET = static_cast<HRESULT>(0x887A0007);
constexpr HRESULT DXGI_ERROR_WAS_STILL_DRAWING = static_cast<HRESULT>(0x887A000A);
constexpr HRESULT DXGI_ERROR_DRIVER_INTERNAL_ERROR = static_cast<HRESULT>(0x887A0020);
constexpr HRESULT DXGI_ERROR_NOT_CURRENTLY_AVAILABLE = static_cast<HRESULT>(0x887A0022);

constexpr HRESULT D3D12_ERROR_ADAPTER_NOT_FOUND = static_cast<HRESULT>(0x887E0001);
constexpr HRESULT D3D12_ERROR_DRIVER_VERSION_MISMATCH = static_cast<HRESULT>(0x887E0002);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// ---- waits and kernel objects -----------------------------------------------
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x1F0003;
constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD CREATE_EVENT_MANUAL_RESET = 0x1;
constexpr DWORD CREATE_EVENT_INITIAL_SET = 0x2;
constexpr DWORD CREATE_MUTEX_INITIAL_OWNER = 0x1;
constexpr DWORD CREATE_SUSPENDED = 0x4;

struct SECURITY_ATTRIBUTES;

// A critical section owns a separately allocated recursive lock.
struct CRITICAL_SECTION {
    void* impl;
};

BOOL InitializeCriticalSectionEx(CRITICAL_SECTION* section, DWORD spin_count, DWORD flags);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

HANDLE CreateMutexExA(SECURITY_ATTRIBUTES* attributes, LPCSTR name, DWORD flags, DWORD access);
BOOL ReleaseMutex(HANDLE mutex);
HANDLE CreateEventExA(SECURITY_ATTRIBUTES* attributes, LPCSTR name, DWORD flags, DWORD access);
// Manual-reset with CREATE_EVENT_MANUAL_RESET, else auto-reset (one wait
// consumes a set). Fails under the injected fault "CreateEventExW".
HANDLE CreateEventExW(SECURITY_ATTRIBUTES* attributes, LPCWSTR name, DWORD flags, DWORD access);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);

// ---- errors and their texts -------------------------------------------------
DWORD GetLastError();
void SetLastError(DWORD code);

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// With FORMAT_MESSAGE_ALLOCATE_BUFFER, `buffer` is really a char** that
// receives a LocalAlloc'd text to be freed with LocalFree. Returns the text
// length, or 0 when the stand-in has no text for the code (the last error is
// then ERROR_MOD_NOT_FOUND, as the platform reports a missing message).
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id,
                     LPSTR buffer, DWORD size, va_list* arguments);
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalFree(HLOCAL memory);

// ---- threads and processes ---------------------------------------------------
HANDLE GetCurrentThread();   // pseudo handle
HANDLE GetCurrentProcess();  // pseudo handle
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* process_mask, DWORD_PTR* system_mask);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code);
void Sleep(DWORD milliseconds);
BOOL SwitchToThread();

// Scheduling priorities are recorded per thread (the host's scheduler is
// left alone); a thread that never set one reads THREAD_PRIORITY_NORMAL.
// Takes the current-thread pseudo handle or a handle of _beginthreadex.
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7fffffff;
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);

// Returns the thread handle (0 on failure, errno set) and writes the thread
// id. The start routine runs on a new thread once the thread is resumed.
std::uintptr_t _beginthreadex(void* security, unsigned stack_size, unsigned (*start)(void*),
                              void* argument, unsigned flags, unsigned* thread_id);
// Records the exit code of the calling thread. The stand-in cannot end a
// thread from inside; the caller returns from its start routine right after.
void _endthreadex(unsigned exit_code);

// Multimedia class scheduling: known task names ("Audio", "Capture",
// "Distribution", "Games", "Playback", "Pro Audio", "Window Manager") succeed.
HANDLE AvSetMmThreadCharacteristicsA(LPCSTR task_name, LPDWORD task_index);
BOOL AvRevertMmThreadCharacteristics(HANDLE handle);

// ---- time -------------------------------------------------------------------
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void GetSystemTimeAsFileTime(FILETIME* time);
DWORD timeGetTime();
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
using __time64_t = std::int64_t;
__time64_t _time64(__time64_t* destination);
// Local broken-down time in a per-thread buffer, null when it cannot convert.
std::tm* _localtime64(const __time64_t* time);

// ---- processor topology -------------------------------------------------------
enum LOGICAL_PROCESSOR_RELATIONSHIP : std::int32_t {
    RelationProcessorCore = 0,
    RelationNumaNode = 1,
    RelationCache = 2,
    RelationProcessorPackage = 3,
};

enum PROCESSOR_CACHE_TYPE : std::int32_t {
    CacheUnified = 0,
    CacheInstruction = 1,
    CacheData = 2,
    CacheTrace = 3,
};

struct CACHE_DESCRIPTOR {
    BYTE Level;
    BYTE Associativity;
    WORD LineSize;
    DWORD Size;
    PROCESSOR_CACHE_TYPE Type;
};

struct SYSTEM_LOGICAL_PROCESSOR_INFORMATION {
    ULONG_PTR ProcessorMask;
    LOGICAL_PROCESSOR_RELATIONSHIP Relationship;
    union {
        struct {
            BYTE Flags;
        } ProcessorCore;
        struct {
            DWORD NodeNumber;
        } NumaNode;
        CACHE_DESCRIPTOR Cache;
        ULONGLONG Reserved[2];
    };
};
static_assert(sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) == 32);

// Entries are read from <sysfs root>/devices/system/{cpu,node}.
BOOL GetLogicalProcessorInformation(SYSTEM_LOGICAL_PROCESSOR_INFORMATION* buffer, DWORD* length);

BOOL GetComputerNameW(LPWSTR buffer, DWORD* size);

// ---- known folders and text ----------------------------------------------------
constexpr int MAX_PATH = 260;
constexpr int CSIDL_PERSONAL = 0x0005;  // the documents folder
constexpr int CSIDL_MYPICTURES = 0x0027;  // the pictures folder
constexpr int CSIDL_APPDATA = 0x001a;
constexpr int CSIDL_LOCAL_APPDATA = 0x001c;
constexpr int CSIDL_FLAG_DONT_VERIFY = 0x4000;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// Known folders are the XDG folders: the documents folder is
// $XDG_DOCUMENTS_DIR, else $HOME/Documents; the pictures folder
// $XDG_PICTURES_DIR, else $HOME/Pictures. Backslashes in the sub-folder
// separate folders. With CSIDL_FLAG_CREATE the folders are created.
HRESULT SHGetFolderPathAndSubDirW(HWND owner, int folder, HANDLE token, DWORD flags,
                                  LPCWSTR sub_folder, LPWSTR path);
// The same with UTF-8 text; faults are taken as "SHGetFolderPathAndSubDirA".
HRESULT SHGetFolderPathAndSubDirA(HWND owner, int folder, HANDLE token, DWORD flags,
                                  LPCSTR sub_folder, LPSTR path);

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
DWORD GetFileAttributesW(LPCWSTR path);

constexpr UINT CP_UTF8 = 65001;
// UTF-8 to wide text (UTF-32 here) and back; lengths as on the platform
// (-1: the input is terminated and the terminator is converted too; size 0:
// return the needed size).
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length, LPWSTR wide, int wide_size);
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int length, LPSTR text, int size,
                        LPCSTR default_char, BOOL* used_default);

// ---- files ----------------------------------------------------------------------
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_ALL = 0x10000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* attributes,
                   DWORD disposition, DWORD flags, HANDLE template_file);
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* attributes,
                   DWORD disposition, DWORD flags, HANDLE template_file);
BOOL WriteFile(HANDLE file, LPCVOID data, DWORD size, DWORD* written, void* overlapped);
BOOL ReadFile(HANDLE file, LPVOID data, DWORD size, DWORD* read, void* overlapped);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* new_position, DWORD method);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);

// ---- debug output ------------------------------------------------------------------
void OutputDebugStringA(LPCSTR text);
void OutputDebugStringW(LPCWSTR text);

// ---- modules (through the dynamic loader) -------------------------------------------
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

struct MODULEINFO {
    LPVOID lpBaseOfDll;
    DWORD SizeOfImage;
    LPVOID EntryPoint;
};

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name_or_address, HMODULE* module);
BOOL GetModuleInformation(HANDLE process, HMODULE module, MODULEINFO* info, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size);

// ---- C runtime functions of the platform ------------------------------------------
// Formats into the buffer; text that does not fit is truncated (the buffer is
// always terminated). Returns the number of characters written, -1 when
// truncated.
int vsprintf_s(char* buffer, std::size_t size, const char* format, va_list arguments);
int sprintf_s(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int strerror_s(char* buffer, std::size_t size, int error_number);

// ---- what tests read of the stand-in ------------------------------------------------
namespace platform::win32 {

// Text passed to OutputDebugString since the last clear.
std::string debug_output();
void clear_debug_output();
// The priority a thread set, by thread id (GetCurrentThreadId on it).
int thread_priority(DWORD thread_id);

// The Win32 error code for a POSIX errno value.
DWORD error_from_errno(int error_number);

// The name and text of an HRESULT the stand-ins return, e.g.
// "DXGI_ERROR_DEVICE_REMOVED" and its description (without a line break);
// an unknown value gives its hexadecimal form ("0x887A00FF") and an empty
// text. FormatMessageA answers the same texts.
std::string hresult_name(HRESULT result);
std::string hresult_text(HRESULT result);

// UTF-8 <-> wide helpers for the stand-ins themselves.
std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

// The run-level virtual clock. While it runs, QueryPerformanceCounter,
// timeGetTime and GetSystemTimeAsFileTime read it instead of the machine's
// clocks (nanoseconds since the Unix epoch, starting at `start_ns`), Sleep
// advances it instead of blocking, and every real present advances it by
// `frame_step_ns`, so a run repeats exactly. A program run switches it on
// with PLATFORM_VIRTUAL_CLOCK="<start ms>[,<frame step ms>]" (step 16 ms
// when left out) or, without that variable, with the scripted-input file's
// "virtual_clock": { "start_ms": N, "frame_step_ms": M } (PLATFORM_INPUT),
// read on the first clock call.
void start_virtual_clock(std::int64_t start_ns, std::int64_t frame_step_ns);
struct virtual_clock_settings {
    std::int64_t start_ns = 0;
    std::int64_t frame_step_ns = 16000000;
};
// The clock a control text asks for: "<start ms>[,<step ms>]", or a JSON
// document with a "virtual_clock" object. Nothing for text that asks for
// none; throws std::runtime_error naming `source` for a malformed request.
std::optional<virtual_clock_settings> read_virtual_clock_settings(const std::string& text, bool json_document,
                                                                  const std::string& source);
void stop_virtual_clock();
bool virtual_clock_running();
// Nanoseconds since the Unix epoch; only while the clock runs.
std::int64_t virtual_clock_now_ns();
void advance_virtual_clock(std::int64_t ns);
// One frame step (called by the DXGI stand-in's present).
void advance_virtual_clock_frame();

}  // namespace platform::win32

// Displays, windows and message queues have files of their own.
#include "platform/win32/win32_display.hpp"
#include "platform/win32/win32_library.hpp"
#include "platform/win32/win32_window.hpp"
