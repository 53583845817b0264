#pragma once
// A stand-in device with a direct list, the heap builder of the
// render-target set, and the stand-in's barrier checking from zero: what the
// texture pools and the placement tests share.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/aliasing_heap_builder.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace zel::graphics::testing {

inline ID3D12Resource* native_of(const native_resource& set, std::size_t node = 0) {
    return dx::native_ptr<ID3D12Resource>(set.afr_data(node));
}

inline ID3D12Resource* native_of(const texture& t, std::size_t node = 0) { return native_of(t.native(), node); }

class render_pool_fixture {
public:
    explicit render_pool_fixture(bool explicit_heaps = true) : f(1, explicit_heaps), builder(*f.device) {
        platform::d3d12::reset_barrier_mismatches();
        list = f.device->create_command_list(command_list_type::direct, false, nullptr, "pool_test");
        list->close();
    }

    // The render-target heap of the set: device memory, 64 KiB aligned,
    // buffers and plain textures denied.
    std::unique_ptr<resource_heap> create_heap() {
        resource_heap_desc desc;
        desc.memory = 1;
        desc.alignment = 65536;
        desc.flags = 0x84;
        return builder.create_heap(desc);
    }
    // Closed lists run on the main queue, in order.
    void execute(const std::vector<command_list*>& lists) {
        f.device->main_command_queue().execute(static_cast<std::int32_t>(lists.size()), lists.data());
        platform::d3d12::run_all_queued_work();
    }
    // Records `work` on the fixture's list and runs it.
    void run(const std::function<void(command_list&)>& work) {
        list->reset(nullptr, -1);
        work(*list);
        list->close();
        execute({list.get()});
    }
    std::vector<std::string> mismatches() const {
        std::vector<std::string> out;
        for (const auto& m : platform::d3d12::barrier_mismatches()) out.push_back(platform::d3d12::describe(m));
        return out;
    }
    // The stand-in's trace lines of `work` that contain `needle`.
    static std::vector<std::string> traced(const std::function<void()>& work, const std::string& needle) {
        platform::d3d12::scoped_call_trace trace;
        work();
        std::vector<std::string> out;
        for (const auto& line : platform::d3d12::call_trace())
            if (line.find(needle) != std::string::npos) out.push_back(line);
        return out;
    }

    dx::testing::device_fixture f;
    aliasing_heap_builder builder;
    std::unique_ptr<command_list> list;
};

}  // namespace zel::graphics::testing
