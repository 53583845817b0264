#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win32/win32.hpp"

namespace {

// A child that lives until its pipe closes.
struct child_process {
    child_process() {
        if (pipe(fds) != 0) ADD_FAILURE();
        pid = fork();
        if (pid == 0) {
            close(fds[1]);
            char c;
            while (read(fds[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        close(fds[0]);
    }
    void end() {
        if (fds[1] >= 0) close(fds[1]);
        fds[1] = -1;
    }
    ~child_process() {
        end();
        waitpid(pid, nullptr, 0);
    }
    int fds[2] = {-1, -1};
    pid_t pid = -1;
};

TEST(ProcessSynchronisation, HandleIsSignalledOnceTheProcessEnds) {
    child_process child;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(child.pid));
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_TIMEOUT);
    child.end();
    // Ended but not yet reaped counts as ended too.
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(process));
}

TEST(ProcessSynchronisation, UnknownProcessesAndOtherAccessFail) {
    child_process child;
    child.end();
    waitpid(child.pid, nullptr, 0);
    SetLastError(0);
    EXPECT_EQ(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(child.pid)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    child_process running;
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(running.pid)), nullptr);
    EXPECT_EQ(OpenProcess(SYNCHRONIZE, FALSE, 0), nullptr);
}

}  // namespace
