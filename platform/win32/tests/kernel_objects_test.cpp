#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

namespace {

TEST(Mutex, IsRecursiveForItsOwnerAndOnlyTheOwnerReleasesIt) {
    HANDLE m = CreateMutexExA(nullptr, nullptr, 0, SYNCHRONIZE);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(WaitForSingleObjectEx(m, INFINITE, FALSE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObjectEx(m, 0, FALSE), WAIT_OBJECT_0);

    std::thread other([&] {
        EXPECT_EQ(WaitForSingleObjectEx(m, 10, FALSE), WAIT_TIMEOUT);
        EXPECT_FALSE(ReleaseMutex(m));
        EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    });
    other.join();

    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    std::thread taker([&] {
        EXPECT_EQ(WaitForSingleObjectEx(m, 1000, FALSE), WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(m));
    });
    taker.join();
    EXPECT_TRUE(CloseHandle(m));
    EXPECT_FALSE(CloseHandle(m));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObjectEx(m, 0, FALSE), WAIT_FAILED);
}

TEST(Event, AutoResetWakesOneWaitManualResetStaysSet) {
    // The narrow and the wide creation make the same events.
    using creator = HANDLE (*)(DWORD flags, DWORD access);
    const creator creators[] = {
        [](DWORD flags, DWORD access) { return CreateEventExA(nullptr, nullptr, flags, access); },
        [](DWORD flags, DWORD access) { return CreateEventExW(nullptr, nullptr, flags, access); },
    };
    for (creator create : creators) {
        HANDLE automatic = create(0, SYNCHRONIZE | EVENT_MODIFY_STATE);
        HANDLE manual = create(CREATE_EVENT_MANUAL_RESET | CREATE_EVENT_INITIAL_SET, EVENT_ALL_ACCESS);
        ASSERT_NE(automatic, nullptr);
        ASSERT_NE(manual, nullptr);
        EXPECT_EQ(WaitForSingleObjectEx(automatic, 0, FALSE), WAIT_TIMEOUT);
        SetEvent(automatic);
        EXPECT_EQ(WaitForSingleObjectEx(automatic, 0, FALSE), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObjectEx(automatic, 0, FALSE), WAIT_TIMEOUT);

        EXPECT_EQ(WaitForSingleObjectEx(manual, 0, FALSE), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObjectEx(manual, 0, FALSE), WAIT_OBJECT_0);
        ResetEvent(manual);
        EXPECT_EQ(WaitForSingleObjectEx(manual, 0, FALSE), WAIT_TIMEOUT);
        CloseHandle(automatic);
        CloseHandle(manual);
    }
}

TEST(Event, WideCreationFailsUnderItsOwnFault) {
    platform::scoped_faults faults;
    platform::inject_fault("CreateEventExW", ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateEventExW(nullptr, nullptr, CREATE_EVENT_MANUAL_RESET, EVENT_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    HANDLE ok = CreateEventExW(nullptr, nullptr, CREATE_EVENT_MANUAL_RESET, EVENT_ALL_ACCESS);
    EXPECT_NE(ok, nullptr);
    CloseHandle(ok);
}

unsigned run_and_count(void* argument) {
    ++*static_cast<std::atomic<int>*>(argument);
    _endthreadex(7);
    return 0;
}

TEST(Thread, StartsSuspendedRunsWhenResumedAndKeepsItsExitCode) {
    std::atomic<int> runs{0};
    unsigned id = 0;
    auto handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, run_and_count, &runs, CREATE_SUSPENDED, &id));
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObjectEx(handle, 20, FALSE), WAIT_TIMEOUT);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(ResumeThread(handle), 1u);
    EXPECT_EQ(WaitForSingleObjectEx(handle, INFINITE, FALSE), WAIT_OBJECT_0);
    EXPECT_EQ(runs, 1);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(handle, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(CloseHandle(handle));
}

TEST(Faults, AreTakenByCountAndCleared) {
    platform::scoped_faults faults;
    platform::inject_fault("CreateEventExA", ERROR_NOT_ENOUGH_MEMORY, 2);
    EXPECT_EQ(CreateEventExA(nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(CreateEventExA(nullptr, nullptr, 0, 0), nullptr);
    HANDLE ok = CreateEventExA(nullptr, nullptr, 0, 0);
    EXPECT_NE(ok, nullptr);
    CloseHandle(ok);

    platform::inject_fault("CreateEventExA", ERROR_ACCESS_DENIED, -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CreateEventExA(nullptr, nullptr, 0, 0), nullptr);
    platform::clear_faults();
    ok = CreateEventExA(nullptr, nullptr, 0, 0);
    EXPECT_NE(ok, nullptr);
    CloseHandle(ok);
}

TEST(FormatMessage, KnownCodesHaveTextUnknownCodesFail) {
    // Win32 codes, the HRESULTs the stand-ins return, and Win32 codes
    // wrapped as HRESULTs all have their texts, each ending in a line break.
    struct text_case {
        DWORD code;
        const char* text;
    };
    const text_case cases[] = {
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {static_cast<DWORD>(DXGI_ERROR_DEVICE_REMOVED), "The GPU device instance has been removed.\r\n"},
        {static_cast<DWORD>(DXGI_ERROR_INVALID_CALL), "The application made a call that is invalid.\r\n"},
        {static_cast<DWORD>(D3D12_ERROR_ADAPTER_NOT_FOUND),
         "The specified cached pipeline state was created on another adapter.\r\n"},
        {static_cast<DWORD>(E_FAIL), "Unspecified error.\r\n"},
        {static_cast<DWORD>(E_INVALIDARG), "The parameter is incorrect.\r\n"},
        {static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)), "The request is not supported.\r\n"},
        {static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_DISK_FULL)), "There is not enough space on the disk.\r\n"},
    };
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.code);
        char* text = nullptr;
        const DWORD n = FormatMessageA(flags, nullptr, c.code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
        ASSERT_GT(n, 0u);
        EXPECT_EQ(std::string(text, n), c.text);
        LocalFree(text);
    }
    char small[8];
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(E_FAIL), 0, small, sizeof small,
                             nullptr),
              0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    char* text = nullptr;
    for (const DWORD unknown : {DWORD{0xDEAD}, DWORD{0x887A00FF}, DWORD{0x8007FFFF}}) {
        EXPECT_EQ(FormatMessageA(flags, nullptr, unknown, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr), 0u);
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    }
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED), static_cast<HRESULT>(0x80070032));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SUCCESS), S_OK);
    EXPECT_EQ(HRESULT_FROM_WIN32(static_cast<DWORD>(E_FAIL)), E_FAIL);
}

TEST(HresultTable, NamesAndTextsKnownValues) {
    EXPECT_EQ(platform::win32::hresult_name(DXGI_ERROR_DEVICE_REMOVED), "DXGI_ERROR_DEVICE_REMOVED");
    EXPECT_EQ(platform::win32::hresult_name(E_INVALIDARG), "E_INVALIDARG");
    EXPECT_EQ(platform::win32::hresult_name(static_cast<HRESULT>(0x887A00FF)), "0x887A00FF");
    EXPECT_FALSE(platform::win32::hresult_text(DXGI_ERROR_NOT_FOUND).empty());
    EXPECT_TRUE(platform::win32::hresult_text(static_cast<HRESULT>(0x887A00FF)).empty());
    EXPECT_EQ(static_cast<std::uint32_t>(DXGI_ERROR_DEVICE_REMOVED), 0x887A0005u);
}

// The wide and the narrow form open the same files the same way.
struct file_opener {
    const char* name;
    HANDLE (*open)(const std::string& path, DWORD access, DWORD disposition);
};

const file_opener file_openers[] = {
    {"CreateFileW",
     [](const std::string& path, DWORD access, DWORD disposition) {
         return CreateFileW(platform::win32::widen(path).c_str(), access, FILE_SHARE_READ, nullptr, disposition, 0,
                            nullptr);
     }},
    {"CreateFileA",
     [](const std::string& path, DWORD access, DWORD disposition) {
         return CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, 0, nullptr);
     }},
};

TEST(Files, WriteAppendAndReadBack) {
    for (const file_opener& opener : file_openers) {
        SCOPED_TRACE(opener.name);
        const std::string path = ::testing::TempDir() + "win32_file_test_" + opener.name + ".txt";
        for (DWORD disposition : {DWORD{CREATE_ALWAYS}, DWORD{OPEN_ALWAYS}}) {
            HANDLE f = opener.open(path, GENERIC_WRITE, disposition);
            ASSERT_NE(f, INVALID_HANDLE_VALUE);
            LARGE_INTEGER zero{};
            SetFilePointerEx(f, zero, nullptr, FILE_END);
            DWORD written = 0;
            EXPECT_TRUE(WriteFile(f, "abc", 3, &written, nullptr));
            EXPECT_EQ(written, 3u);
            CloseHandle(f);
        }
        HANDLE f = opener.open(path, GENERIC_READ, OPEN_EXISTING);
        LARGE_INTEGER size{};
        EXPECT_TRUE(GetFileSizeEx(f, &size));
        EXPECT_EQ(size.QuadPart, 6);
        char buffer[8] = {};
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(f, buffer, sizeof buffer, &read, nullptr));
        EXPECT_EQ(std::string(buffer, read), "abcabc");
        CloseHandle(f);

        EXPECT_EQ(opener.open("/no/such/folder/x", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

        // A fault injected for one form fails that form only.
        platform::scoped_faults faults;
        platform::inject_fault(opener.name, ERROR_ACCESS_DENIED, -1);
        for (const file_opener& other : file_openers) {
            HANDLE g = other.open(path, GENERIC_READ, OPEN_EXISTING);
            if (&other == &opener) {
                EXPECT_EQ(g, INVALID_HANDLE_VALUE);
                EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
            } else {
                EXPECT_NE(g, INVALID_HANDLE_VALUE) << other.name;
            }
            if (g != INVALID_HANDLE_VALUE) CloseHandle(g);
        }
    }
}

TEST(DebugOutput, IsCapturedForTests) {
    platform::win32::clear_debug_output();
    OutputDebugStringA("one ");
    OutputDebugStringW(L"two");
    EXPECT_EQ(platform::win32::debug_output(), "one two");
}

TEST(Modules, AddressesResolveToTheirLoadedObject) {
    HMODULE module = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(&run_and_count), &module));
    MODULEINFO info{};
    ASSERT_TRUE(GetModuleInformation(GetCurrentProcess(), module, &info, sizeof info));
    const auto address = reinterpret_cast<std::uintptr_t>(&run_and_count);
    const auto base = reinterpret_cast<std::uintptr_t>(info.lpBaseOfDll);
    EXPECT_LE(base, address);
    EXPECT_LT(address, base + info.SizeOfImage);
    wchar_t name[4096];
    const DWORD n = GetModuleFileNameW(module, name, 4096);
    ASSERT_GT(n, 0u);
    EXPECT_NE(platform::win32::narrow(std::wstring(name, n)).find("platform_win32_tests"), std::string::npos);
}

TEST(Text, SizesFollowThePlatformConventions) {
    const char* text = "\xC3\xA9t\xC3\xA9";
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), 4);  // with the terminator
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 5, nullptr, 0), 3);
    wchar_t small[2];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 5, small, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00e9", 1, nullptr, 0, nullptr, nullptr), 2);
    // Truncated sequences do not read past the end.
    EXPECT_EQ(platform::win32::widen(std::string("\xE2\x82", 2)), std::wstring(L"\xFFFD\xFFFD"));
}

}  // namespace
