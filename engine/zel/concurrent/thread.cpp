#include "engine/zel/concurrent/thread.hpp"

#include <cstdlib>

#include <boost/format.hpp>

#include "engine/zel/concurrent/hazard_table.hpp"
#include "engine/zel/concurrent/scoped_hazard_record.hpp"
#include "engine/zel/concurrent/thread_index_registry.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/win32_error.hpp"

namespace zel::concurrent {
namespace {

// Built while the program's statics are initialised, so the main thread takes
// index 0 before any other thread exists.
thread& static_main_thread = thread::main_thread();

thread_local thread* current_thread = &thread::main_thread();

}  // namespace

thread& thread::main_thread() {
    static thread main{main_thread_tag{}};
    return main;
}

thread& thread::current() { return *current_thread; }

thread::thread(main_thread_tag) : handle_(GetCurrentThread()), attached_(true), name_("main_thread") {
    DWORD_PTR process_mask = 0, system_mask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask))
        throw win32_error("GetProcessAffinityMask", "thread");
    affinity_mask_ = process_mask;
    index_ = thread_index_registry::instance().acquire();
    started_ = true;
}

thread::thread(std::shared_ptr<thread_front> runnable, std::string name, std::string scheduling_task)
    : runnable_(std::move(runnable)), name_(std::move(name)), scheduling_task_(std::move(scheduling_task)) {
    index_ = thread_index_registry::instance().acquire();
    if (index_ >= hazard_table::capacity) {
        // Its thread routine could not create the hazard record that every
        // engine thread needs for the task queues.
        const auto index = index_;
        thread_index_registry::instance().release(index_);
        throw exceptions::any_error("Cannot create thread " + name_ + ": engine thread index " + std::to_string(index) +
                                    " is beyond the " + std::to_string(hazard_table::capacity) +
                                    " threads the hazard table serves.");
    }
    handle_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &thread::entry, this, CREATE_SUSPENDED, &thread_id_));
    if (!handle_) {
        thread_index_registry::instance().release(index_);
        throw win32_error(errno, "_beginthreadex");
    }
}

void thread::resume() {
    started_ = true;
    if (ResumeThread(handle_) == static_cast<DWORD>(-1)) throw win32_error("ResumeThread", "thread");
}

void thread::join() {
    if (!started_ || handle_ == GetCurrentThread() || this == current_thread) return;
    if (WaitForSingleObjectEx(handle_, INFINITE, FALSE) == WAIT_FAILED)
        throw win32_error("WaitForSingleObjectEx", "thread");
}

thread::~thread() {
    try {
        // Joined before the index goes back: a thread that took the index, and
        // with it the hazard-table row, while this one still ran would share it.
        if (handle_ && !attached_ && started_) join();
        thread_index_registry::instance().release(index_);
        if (handle_ && !attached_ && !CloseHandle(handle_)) throw win32_error("CloseHandle", "thread");
    } catch (...) {
        // A destructor that fails to join or close has nothing better to do.
    }
}

unsigned thread::entry(void* argument) {
    auto* self = static_cast<thread*>(argument);
    current_thread = self;
    try {
        // Every engine thread may push and take tasks, so it reclaims queue
        // nodes through a hazard record on its own row.
        scoped_hazard_record hazard_record;
        if (!self->scheduling_task_.empty()) {
            self->scheduling_handle_ = AvSetMmThreadCharacteristicsA(self->scheduling_task_.c_str(), &self->task_index_);
            if (self->scheduling_handle_)
                logging::log((boost::format("Thread characteristics changed to '%1%' (MMSCS)") % self->scheduling_task_).str());
            else
                logging::log(
                    (boost::format("Failed to change thread characteristics to '%1%' (MMSCS)") % self->scheduling_task_).str());
        }
        if (self->runnable_) self->runnable_->run();
        if (self->scheduling_handle_) {
            AvRevertMmThreadCharacteristics(self->scheduling_handle_);
            self->scheduling_handle_ = nullptr;
        }
        self->finished_.store(true);
    } catch (...) {
        // A thread front reports its failures itself; anything else escaping
        // here leaves the engine in an unknown state.
        std::abort();
    }
    _endthreadex(0);
    return 0;
}

}  // namespace zel::concurrent
