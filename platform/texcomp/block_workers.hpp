#pragma once
// The kits' block loops spread over worker threads. Every block is encoded
// on its own, from its own pixels, so the output is the same whatever the
// number of workers.
#include <cstddef>
#include <functional>

namespace platform::texcomp {

// How many threads, the calling one included, encode the blocks of one
// call; 0 (the default) means one per hardware thread.
void set_worker_count(unsigned count);
unsigned worker_count();

// Calls `work(first, last)` on disjoint ranges that together cover 0 to
// `count`, on the calling thread and the workers, and returns when all are
// done. A call made while another is running (from another thread, or from
// inside `work`) runs on its calling thread alone.
void for_each_range(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work);

}  // namespace platform::texcomp
