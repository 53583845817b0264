#include "platform/texcomp/block_workers.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::texcomp {
namespace {

std::atomic<unsigned> requested_workers{0};

unsigned hardware_threads() { return std::max(1u, std::thread::hardware_concurrency()); }

struct job {
    std::size_t count = 0;
    const std::function<void(std::size_t, std::size_t)>* work = nullptr;
    std::atomic<std::size_t> next{0};
    unsigned helpers = 0;  // workers with an index below this take part
};

// Takes one range after another until none is left. Ranges are small so a
// worker slowed by other load holds up little.
void run(job& current) {
    for (;;) {
        const std::size_t first = current.next.fetch_add(1);
        if (first >= current.count) return;
        (*current.work)(first, first + 1);
    }
}

class pool {
public:
    ~pool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    void execute(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work, unsigned threads) {
        std::unique_lock busy(busy_, std::try_to_lock);
        if (!busy.owns_lock() || threads <= 1 || count <= 1) {
            work(0, count);
            return;
        }
        job current;
        current.count = count;
        current.work = &work;
        current.helpers = threads - 1;
        {
            std::unique_lock lock(mutex_);
            while (threads_.size() < current.helpers) {
                const unsigned index = static_cast<unsigned>(threads_.size());
                // The worker starts from the generation before this job's, so
                // it takes part in it.
                threads_.emplace_back([this, index, seen = generation_] { serve(index, seen); });
            }
            job_ = &current;
            pending_ = static_cast<unsigned>(threads_.size());
            ++generation_;
        }
        wake_.notify_all();
        run(current);
        // Every worker acknowledges the job, even one that found nothing left
        // to do, so the job outlives all its readers.
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        job_ = nullptr;
    }

private:
    void serve(unsigned index, std::uint64_t seen) {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            job* current = job_;
            lock.unlock();
            if (index < current->helpers) run(*current);
            lock.lock();
            if (--pending_ == 0) done_.notify_all();
        }
    }

    std::mutex busy_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    job* job_ = nullptr;
    unsigned pending_ = 0;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
};

pool& shared_pool() {
    static pool instance;
    return instance;
}

}  // namespace

void set_worker_count(unsigned count) { requested_workers = count; }

unsigned worker_count() {
    const unsigned count = requested_workers;
    return count == 0 ? hardware_threads() : count;
}

void for_each_range(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work) {
    if (count == 0) return;
    shared_pool().execute(count, work, worker_count());
}

}  // namespace platform::texcomp
