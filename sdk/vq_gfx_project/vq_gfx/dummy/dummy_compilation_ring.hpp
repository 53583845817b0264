#pragma once
// Background compilations of the dummy backend: up to 64 run at once; the
// 65th waits for the oldest and reports its failure, if any, to the thread
// creating shaders.
#include <array>
#include <cstddef>
#include <functional>
#include <future>
#include <string>

namespace vq_gfx {

class dummy_compilation_ring {
public:
    static constexpr std::size_t capacity = 64;

    dummy_compilation_ring() = default;
    // Waits for every pending compilation; their errors are dropped.
    ~dummy_compilation_ring();
    dummy_compilation_ring(const dummy_compilation_ring&) = delete;
    dummy_compilation_ring& operator=(const dummy_compilation_ring&) = delete;

    // Starts `work` on a worker thread. When the ring is full, first waits
    // for the oldest compilation; if that one failed, throws
    // std::runtime_error with its error text and starts nothing: the entry
    // is then empty and takes the next compilation without waiting.
    // A std::exception out of `work` becomes "Error compiling shader: " +
    // its message, anything else "Unknown exception occurred while
    // compiling shaders".
    void queue(std::function<void()> work);

    // Waits for every pending compilation and empties the ring.
    void drain();

private:
    std::array<std::future<std::string>, capacity> entries_;
    std::size_t oldest_ = 0;
};

}  // namespace vq_gfx
