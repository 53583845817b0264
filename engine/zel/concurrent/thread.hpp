#pragma once
// Engine threads with dense indices. The main thread is index 0 without ever
// running the thread routine: every thread's current-thread pointer starts at
// the static main-thread object.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/zel/concurrent/thread_front.hpp"
#include "platform/win32/win32.hpp"

namespace zel::concurrent {

class thread {
public:
    // A new thread, created suspended, that will run the front; it starts
    // when `resume` is called (the thread group resumes all of its threads
    // once every one exists).
    thread(std::shared_ptr<thread_front> runnable, std::string name, std::string scheduling_task = {});
    ~thread();
    thread(const thread&) = delete;
    thread& operator=(const thread&) = delete;

    void resume();
    // Waits for the thread unless it is the calling thread or not started.
    void join();

    std::uint64_t index() const { return index_; }
    const std::string& name() const { return name_; }
    bool started() const { return started_; }
    bool finished() const { return finished_.load(); }
    std::uint64_t affinity_mask() const { return affinity_mask_; }
    HANDLE handle() const { return handle_; }

    // The running thread's object; the main-thread object on threads that
    // were not made here.
    static thread& current();
    static std::uint64_t current_index() { return current().index_; }
    static thread& main_thread();

private:
    struct main_thread_tag {};
    explicit thread(main_thread_tag);
    static unsigned entry(void* self);

    std::shared_ptr<thread_front> runnable_;
    HANDLE handle_ = nullptr;
    bool attached_ = false;
    std::uint64_t affinity_mask_ = 0xFFFFFFFFu;
    std::uint64_t index_ = 0;
    unsigned thread_id_ = 0;
    bool started_ = false;
    std::atomic<bool> finished_{false};
    std::string name_;
    std::string scheduling_task_;
    DWORD task_index_ = 0;
    HANDLE scheduling_handle_ = nullptr;
};

}  // namespace zel::concurrent
