#include "engine/player/player_ui/dx/frame_pacing.hpp"

#include <future>
#include <stdexcept>

#include "platform/d3d12/d3d12.hpp"

namespace player::ui {

frame_pacing::frame_pacing(zel::graphics::device& device, std::int32_t frames_in_flight, bool time_critical)
    : frames_in_flight_(frames_in_flight), time_critical_(time_critical), slots_(frames_in_flight > 0 ? frames_in_flight : 0) {
    if (frames_in_flight < 1) throw std::invalid_argument("Frames in flight must be at least 1.");
    pacing_fence_ = device.create_fence(0, D3D12_FENCE_FLAG_SHARED);
    completion_fence_ = device.create_fence(0, D3D12_FENCE_FLAG_NONE);
    completion_event_ = device.create_fence_event(false);
    // A time-critical pacing thread signals the next present itself, so it
    // must run as soon as a frame completes; otherwise it only refills
    // slots and runs just above the window thread.
    const int priority = time_critical ? THREAD_PRIORITY_TIME_CRITICAL : THREAD_PRIORITY_HIGHEST;
    std::promise<DWORD> started;
    std::future<DWORD> thread_id = started.get_future();
    thread_ = std::thread([this, priority, &started] {
        SetThreadPriority(GetCurrentThread(), priority);
        started.set_value(GetCurrentThreadId());
        pacing_loop();
    });
    thread_id_ = thread_id.get();
}

frame_pacing::~frame_pacing() { stop(); }

std::uint64_t frame_pacing::begin_frame() {
    if (stopped_) return frame_counter_;
    slots_.acquire(INFINITE);
    return frame_counter_;
}

void frame_pacing::cancel_frame() {
    if (!stopped_) slots_.release();
}

void frame_pacing::wait_for_pacing(const zel::graphics::command_queue& queue) const {
    queue.wait(*pacing_fence_, frame_counter_, -1);
}

void frame_pacing::end_frame(const zel::graphics::command_queue& queue) {
    if (!time_critical_) queue.signal(*pacing_fence_, frame_counter_ + 1, -1);
    // Frame n completes the fence at n + 1, so its completed value counts
    // finished frames and frame 0 is not taken as done before it ran.
    queue.signal(*completion_fence_, frame_counter_ + 1, -1);
    completion_fence_->set_event_on_completion(frame_counter_ + 1, *completion_event_);
    ++frame_counter_;
}

void frame_pacing::stop() {
    if (stopped_) return;
    stopped_ = true;
    stop_requested_ = true;
    if (thread_.joinable()) thread_.join();
}

void frame_pacing::pacing_loop() {
    for (;;) {
        if (stop_requested_ && slots_.count() >= frames_in_flight_) return;
        // A wake-up may stand for several completions, and the event may
        // also have fired for a frame already counted: the fence decides.
        completion_event_->wait(100);
        const std::uint64_t finished = completion_fence_->completed_value();
        while (released_ < finished) {
            ++released_;
            // The frame after the one just finished may now be presented.
            if (time_critical_) pacing_fence_->signal(released_);
            slots_.release();
        }
    }
}

}  // namespace player::ui
