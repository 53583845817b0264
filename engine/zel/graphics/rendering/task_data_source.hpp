#pragma once
// How a frame task publishes what it produced this frame (a command list, a
// visibility or sort result) to the tasks after it: a consumer keeps the
// source it was given when the graph was built and asks for the data each
// frame after the producer ran.
namespace zel::graphics::rendering {

template <typename T>
class task_data_source {
public:
    virtual ~task_data_source() = default;
    // Stable for the source's life.
    virtual T* data() = 0;
};

}  // namespace zel::graphics::rendering
