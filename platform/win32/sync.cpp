// Critical sections, mutexes and events.
#include <mutex>
#include <thread>

#include "platform/win32/kernel_object.hpp"

namespace platform::win32 {
namespace {

// A Win32 mutex: owned by one thread at a time, recursive for its owner.
class mutex_object final : public kernel_object {
public:
    explicit mutex_object(bool initially_owned) {
        if (initially_owned) {
            owner_ = GetCurrentThreadId();
            depth_ = 1;
        }
    }

    DWORD wait(DWORD milliseconds) override {
        const DWORD self = GetCurrentThreadId();
        std::unique_lock lock(lock_);
        if (owner_ == self) {
            ++depth_;
            return WAIT_OBJECT_0;
        }
        if (!wait_for(changed_, lock, milliseconds, [&] { return owner_ == 0; })) return WAIT_TIMEOUT;
        owner_ = self;
        depth_ = 1;
        return WAIT_OBJECT_0;
    }

    bool release() {
        std::unique_lock lock(lock_);
        if (owner_ != GetCurrentThreadId()) return false;
        if (--depth_ == 0) {
            owner_ = 0;
            lock.unlock();
            changed_.notify_one();
        }
        return true;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    DWORD owner_ = 0;  // thread ids start at 1
    unsigned depth_ = 0;
};

class event_object final : public kernel_object {
public:
    event_object(bool manual_reset, bool initially_set) : manual_reset_(manual_reset), set_(initially_set) {}

    DWORD wait(DWORD milliseconds) override {
        std::unique_lock lock(lock_);
        if (!wait_for(changed_, lock, milliseconds, [&] { return set_; })) return WAIT_TIMEOUT;
        if (!manual_reset_) set_ = false;
        return WAIT_OBJECT_0;
    }

    void set() {
        {
            std::lock_guard lock(lock_);
            set_ = true;
        }
        if (manual_reset_)
            changed_.notify_all();
        else
            changed_.notify_one();
    }

    void reset() {
        std::lock_guard lock(lock_);
        set_ = false;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    const bool manual_reset_;
    bool set_;
};

}  // namespace
}  // namespace platform::win32

using namespace platform::win32;

BOOL InitializeCriticalSectionEx(CRITICAL_SECTION* section, DWORD, DWORD) {
    if (failed_by_injection("InitializeCriticalSectionEx")) return FALSE;
    section->impl = new std::recursive_mutex;
    return TRUE;
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
    delete static_cast<std::recursive_mutex*>(section->impl);
    section->impl = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section) { static_cast<std::recursive_mutex*>(section->impl)->lock(); }

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
    return static_cast<std::recursive_mutex*>(section->impl)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) { static_cast<std::recursive_mutex*>(section->impl)->unlock(); }

HANDLE CreateMutexExA(SECURITY_ATTRIBUTES*, LPCSTR, DWORD flags, DWORD) {
    if (failed_by_injection("CreateMutexExA")) return nullptr;
    return register_handle(std::make_shared<mutex_object>((flags & CREATE_MUTEX_INITIAL_OWNER) != 0));
}

BOOL ReleaseMutex(HANDLE mutex) {
    if (failed_by_injection("ReleaseMutex")) return FALSE;
    auto object = lookup_as<mutex_object>(mutex);
    if (!object) return FALSE;
    if (!object->release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

namespace {

HANDLE create_event(DWORD flags) {
    return register_handle(std::make_shared<event_object>((flags & CREATE_EVENT_MANUAL_RESET) != 0,
                                                          (flags & CREATE_EVENT_INITIAL_SET) != 0));
}

}  // namespace

HANDLE CreateEventExA(SECURITY_ATTRIBUTES*, LPCSTR, DWORD flags, DWORD) {
    if (failed_by_injection("CreateEventExA")) return nullptr;
    return create_event(flags);
}

HANDLE CreateEventExW(SECURITY_ATTRIBUTES*, LPCWSTR, DWORD flags, DWORD) {
    if (failed_by_injection("CreateEventExW")) return nullptr;
    return create_event(flags);
}

BOOL SetEvent(HANDLE event) {
    if (failed_by_injection("SetEvent")) return FALSE;
    auto object = lookup_as<event_object>(event);
    if (!object) return FALSE;
    object->set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    if (failed_by_injection("ResetEvent")) return FALSE;
    auto object = lookup_as<event_object>(event);
    if (!object) return FALSE;
    object->reset();
    return TRUE;
}
