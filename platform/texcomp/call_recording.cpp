#include "platform/texcomp/call_recording.hpp"

#include <mutex>

namespace platform::texcomp {
namespace {

struct recording {
    std::mutex mutex;
    bool active = false;
    std::vector<recorded_call> calls;
};

recording& state() {
    static recording instance;
    return instance;
}

}  // namespace

std::vector<recorded_call> recorded_calls() {
    std::lock_guard lock(state().mutex);
    return state().calls;
}

scoped_call_recording::scoped_call_recording() {
    std::lock_guard lock(state().mutex);
    state().calls.clear();
    state().active = true;
}

scoped_call_recording::~scoped_call_recording() {
    std::lock_guard lock(state().mutex);
    state().active = false;
    state().calls.clear();
}

void record_call(recorded_call call) {
    std::lock_guard lock(state().mutex);
    if (state().active) state().calls.push_back(std::move(call));
}

}  // namespace platform::texcomp
