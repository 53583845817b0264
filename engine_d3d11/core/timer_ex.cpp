#include "engine_d3d11/core/timer_ex.hpp"

namespace zel::inline d3d11 {

TimerEx& TimerEx::instance() {
    static TimerEx recorder;
    return recorder;
}

}  // namespace zel::d3d11
