#pragma once
// How far the CPU may run ahead of the GPU: a frame takes a slot before it
// is drawn, and a pacing thread gives the slot back once the GPU has
// finished that frame. Each frame signals the completion fence with its
// number plus one, so the fence's completed value is the count of finished
// frames: the thread releases every slot up to it after each wake-up, and
// two frames finishing before it wakes still free two slots.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "engine/zel/event.hpp"
#include "engine/zel/graphics/command_queue.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/fence.hpp"

namespace player::ui {

class frame_pacing {
public:
    // `frames_in_flight` below 1 throws std::invalid_argument: no frame
    // could ever start. With `time_critical`, the pacing thread signals the
    // pacing fence from the CPU when a frame completes, instead of the queue
    // signalling it right after each frame.
    frame_pacing(zel::graphics::device& device, std::int32_t frames_in_flight, bool time_critical);
    ~frame_pacing();
    frame_pacing(const frame_pacing&) = delete;
    frame_pacing& operator=(const frame_pacing&) = delete;

    // Takes a slot for the next frame, waiting without limit, and returns
    // the frame's number. After `stop` nothing gives slots back, so frames
    // (a window drawing while it shuts down) no longer wait for one.
    std::uint64_t begin_frame();
    // The frame began is not drawn after all (its window is occluded): the
    // slot goes back and the frame number stays.
    void cancel_frame();
    // Makes `queue` wait until the frame before the current one may be
    // followed on screen (the pacing fence reached the current frame).
    void wait_for_pacing(const zel::graphics::command_queue& queue) const;
    // Signals the end of the current frame on `queue` and moves to the next.
    void end_frame(const zel::graphics::command_queue& queue);
    // Ends the pacing thread once every submitted frame has completed; later
    // calls do nothing.
    void stop();

    std::uint64_t frame_counter() const { return frame_counter_; }
    std::int64_t free_slots() const { return slots_.count(); }
    std::int32_t frames_in_flight() const { return frames_in_flight_; }
    zel::graphics::fence& pacing_fence() { return *pacing_fence_; }
    // The pacing thread's id (GetCurrentThreadId on it); its priority is
    // set before the constructor returns.
    DWORD thread_id() const { return thread_id_; }

private:
    void pacing_loop();

    std::int32_t frames_in_flight_;
    bool time_critical_;
    std::unique_ptr<zel::graphics::fence> pacing_fence_;     // shared, "fence A"
    std::unique_ptr<zel::graphics::fence> completion_fence_; // "fence B": finished frames
    std::unique_ptr<zel::graphics::fence_event> completion_event_;
    zel::event_semaphore slots_;
    std::uint64_t frame_counter_ = 0;  // window thread only
    std::uint64_t released_ = 0;       // pacing thread only
    std::atomic<bool> stop_requested_{false};
    bool stopped_ = false;
    std::thread thread_;
    DWORD thread_id_ = 0;
};

}  // namespace player::ui
