#include "engine/zel/concurrent/task_sink.hpp"

namespace zel::concurrent {

void task_sink::push_many(const std::shared_ptr<task>* first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) push(std::shared_ptr<task>(first[i]));
}

}  // namespace zel::concurrent
