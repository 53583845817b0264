#include "engine/zel/concurrent/concurrency_tools.hpp"

#include <algorithm>
#include <string>

#include "engine/zel/concurrent/task_executer.hpp"
#include "engine/zel/exceptions/any_error.hpp"

namespace zel::graphics {

concurrency_tools::concurrency_tools(std::size_t thread_count) : thread_aware_task_sink(thread_count) {
    auto executer = std::make_shared<concurrent::task_executer>(*this);
    workers_ = std::make_unique<concurrent::thread_group>(executer, thread_count - 1, "workers");
}

concurrency_tools::~concurrency_tools() { workers_.reset(); }

std::size_t concurrency_tools::thread_count_for_setting(std::int64_t configured, const processor_info& processors) {
    if (configured < 0 || static_cast<std::uint64_t>(configured) > max_thread_count)
        throw exceptions::any_error("Invalid thread_count " + std::to_string(configured) + ": it must be between 1 and " +
                                    std::to_string(max_thread_count) + ", or 0 for one thread per processor core.");
    if (configured == 0) return std::max<std::size_t>(default_thread_count(processors), 1);
    return static_cast<std::size_t>(configured);
}

}  // namespace zel::graphics
