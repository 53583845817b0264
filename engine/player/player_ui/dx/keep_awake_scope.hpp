#pragma once
// What a run changed to keep the display awake, put back when it ends. The
// workload fills the record before its run.
#include <cstdint>

namespace player::ui {

struct keep_awake_scope {
    bool screen_saver_was_active = false;
    std::uint32_t previous_execution_state = 0;  // 0: none to restore

    keep_awake_scope() = default;
    keep_awake_scope(const keep_awake_scope&) = delete;
    keep_awake_scope& operator=(const keep_awake_scope&) = delete;
    ~keep_awake_scope();
};

}  // namespace player::ui
