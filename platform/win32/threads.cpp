// Threads started suspended, thread and process identity, affinity and
// multimedia-class scheduling.
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

#include "platform/win32/kernel_object.hpp"

namespace platform::win32 {
namespace {

std::atomic<DWORD> next_thread_id{1};
thread_local DWORD current_thread_id = 0;
thread_local DWORD* current_exit_code = nullptr;

// The shared state of one started thread; the handle and the running thread
// each hold it, so closing the handle does not end the thread.
struct thread_state {
    std::mutex lock;
    std::condition_variable changed;
    bool resumed = false;
    bool finished = false;
    DWORD exit_code = 259;  // STILL_ACTIVE
};

class thread_object final : public kernel_object {
public:
    thread_object(std::shared_ptr<thread_state> state, DWORD id) : state_(std::move(state)), id_(id) {}

    DWORD id() const { return id_; }

    DWORD wait(DWORD milliseconds) override {
        std::unique_lock lock(state_->lock);
        return wait_for(state_->changed, lock, milliseconds, [&] { return state_->finished; }) ? WAIT_OBJECT_0
                                                                                                 : WAIT_TIMEOUT;
    }

    void resume() {
        {
            std::lock_guard lock(state_->lock);
            state_->resumed = true;
        }
        state_->changed.notify_all();
    }

    bool resumed() {
        std::lock_guard lock(state_->lock);
        return state_->resumed;
    }

    DWORD exit_code() {
        std::lock_guard lock(state_->lock);
        return state_->exit_code;
    }

private:
    std::shared_ptr<thread_state> state_;
    DWORD id_;
};

const HANDLE current_thread_pseudo = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));
const HANDLE current_process_pseudo = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

constexpr const char* known_task_names[] = {"Audio",    "Capture",   "Distribution",  "Games",
                                            "Playback", "Pro Audio", "Window Manager"};

}  // namespace
}  // namespace platform::win32

using namespace platform::win32;

HANDLE GetCurrentThread() { return current_thread_pseudo; }
HANDLE GetCurrentProcess() { return current_process_pseudo; }

DWORD GetCurrentThreadId() {
    if (current_thread_id == 0) current_thread_id = next_thread_id.fetch_add(1);
    return current_thread_id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* process_mask, DWORD_PTR* system_mask) {
    if (failed_by_injection("GetProcessAffinityMask")) return FALSE;
    if (process != GetCurrentProcess() || !process_mask || !system_mask) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    DWORD_PTR mask = 0;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        for (unsigned cpu = 0; cpu < 64; ++cpu)
            if (CPU_ISSET(cpu, &set)) mask |= DWORD_PTR{1} << cpu;
    }
    const long online = sysconf(_SC_NPROCESSORS_CONF);
    DWORD_PTR system = online >= 64 ? ~DWORD_PTR{0} : ((DWORD_PTR{1} << online) - 1);
    *process_mask = mask ? mask : system;
    *system_mask = system;
    return TRUE;
}

std::uintptr_t _beginthreadex(void*, unsigned, unsigned (*start)(void*), void* argument, unsigned flags,
                              unsigned* thread_id) {
    if (auto fault = platform::take_fault("_beginthreadex")) {
        errno = static_cast<int>(*fault);
        return 0;
    }
    auto state = std::make_shared<thread_state>();
    const DWORD id = next_thread_id.fetch_add(1);
    auto object = std::make_shared<thread_object>(state, id);
    if (!(flags & CREATE_SUSPENDED)) object->resume();
    try {
        std::thread([state, start, argument, id] {
            {
                std::unique_lock lock(state->lock);
                state->changed.wait(lock, [&] { return state->resumed; });
            }
            current_thread_id = id;
            DWORD exit_code = 0;
            current_exit_code = &exit_code;
            const unsigned returned = start(argument);
            current_exit_code = nullptr;
            {
                std::lock_guard lock(state->lock);
                state->exit_code = exit_code != 0 ? exit_code : returned;
                state->finished = true;
            }
            state->changed.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        errno = e.code().value();
        return 0;
    }
    if (thread_id) *thread_id = id;
    return reinterpret_cast<std::uintptr_t>(register_handle(object));
}

void _endthreadex(unsigned exit_code) {
    if (current_exit_code) *current_exit_code = exit_code;
}

DWORD ResumeThread(HANDLE thread) {
    if (failed_by_injection("ResumeThread")) return static_cast<DWORD>(-1);
    auto object = lookup_as<thread_object>(thread);
    if (!object) return static_cast<DWORD>(-1);
    const bool was_suspended = !object->resumed();
    object->resume();
    return was_suspended ? 1 : 0;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code) {
    auto object = lookup_as<thread_object>(thread);
    if (!object || !exit_code) return FALSE;
    *exit_code = object->exit_code();
    return TRUE;
}

void Sleep(DWORD milliseconds) {
    if (platform::win32::virtual_clock_running()) {
        // Virtual time passes at once; the thread still lets others run.
        platform::win32::advance_virtual_clock(static_cast<std::int64_t>(milliseconds) * 1000000);
        std::this_thread::yield();
    } else if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {

struct priority_table {
    std::mutex lock;
    std::map<DWORD, int> by_thread;
};

priority_table& priorities() {
    static priority_table table;
    return table;
}

bool valid_priority(int priority) {
    return (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST) ||
           priority == THREAD_PRIORITY_TIME_CRITICAL || priority == THREAD_PRIORITY_IDLE;
}

// The thread a handle names, or 0 (last error set) for no thread.
DWORD thread_of(HANDLE thread) {
    if (thread == current_thread_pseudo) return GetCurrentThreadId();
    auto object = lookup_as<thread_object>(thread);
    return object ? object->id() : 0;
}

}  // namespace

BOOL SetThreadPriority(HANDLE thread, int priority) {
    if (failed_by_injection("SetThreadPriority")) return FALSE;
    const DWORD id = thread_of(thread);
    if (id == 0) return FALSE;
    if (!valid_priority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& table = priorities();
    std::lock_guard guard(table.lock);
    table.by_thread[id] = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread) {
    const DWORD id = thread_of(thread);
    if (id == 0) return THREAD_PRIORITY_ERROR_RETURN;
    return platform::win32::thread_priority(id);
}

int platform::win32::thread_priority(DWORD thread_id) {
    auto& table = priorities();
    std::lock_guard guard(table.lock);
    const auto found = table.by_thread.find(thread_id);
    return found == table.by_thread.end() ? THREAD_PRIORITY_NORMAL : found->second;
}

BOOL SwitchToThread() {
    std::this_thread::yield();
    return TRUE;
}

HANDLE AvSetMmThreadCharacteristicsA(LPCSTR task_name, LPDWORD task_index) {
    if (failed_by_injection("AvSetMmThreadCharacteristicsA")) return nullptr;
    if (!task_name || !task_index) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    for (std::size_t i = 0; i < std::size(known_task_names); ++i) {
        if (std::strcmp(task_name, known_task_names[i]) == 0) {
            if (*task_index == 0) *task_index = static_cast<DWORD>(i + 1);
            // A token that is never dereferenced; one per task name.
            return const_cast<char*>(known_task_names[i]);
        }
    }
    SetLastError(ERROR_INVALID_TASK_NAME);
    return nullptr;
}

BOOL AvRevertMmThreadCharacteristics(HANDLE handle) {
    if (!handle) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
