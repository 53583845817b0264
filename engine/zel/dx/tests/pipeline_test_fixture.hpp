#pragma once
// A device for pipeline-state tests: optional pipeline-state cache in a
// temporary folder, optional deferred creation on worker threads, and small
// shader texts that compile.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/zel/concurrent/concurrency_tools.hpp"
#include "engine/zel/concurrent/scoped_hazard_record.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/pipeline_state_desc.hpp"
#include "engine/zel/graphics/shading_program_builder.hpp"
#include "engine/zel/symbol_table.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace zel::graphics::dx::testing {

// One render target, triangles: the smallest graphics description.
inline graphics_pipeline_state_desc triangle_desc(const shading_program& program, const std::string& name,
                                                  std::int32_t format = 28) {
    graphics_pipeline_state_desc desc(name);
    desc.program = &program;
    desc.primitive_topology_type = 3;
    desc.render_target_count = 1;
    desc.render_target_formats[0] = format;
    return desc;
}

inline const char* const vertex_source = R"(
float4 main(float3 position : POSITION) : SV_Position { return float4(position, 1.0); }
)";
inline const char* const pixel_source = R"(
float4 main() : SV_Target { return float4(1.0, 0.5, 0.25, 1.0); }
)";
inline const char* const compute_source = R"(
RWStructuredBuffer<uint> output : register(u0);
[numthreads(8, 1, 1)]
void main(uint3 id : SV_DispatchThreadID) { output[id.x] = id.x; }
)";

// A 4x4 RGBA8 DDS file with the legacy header around `pixels` (64 bytes).
inline std::string rgba_dds_bytes(const std::string& pixels) {
    std::uint32_t header[32] = {0x20534444, 124, 0x1 | 0x2 | 0x4 | 0x1000, 4, 4, 16, 0, 1};
    header[19] = 32;    // pixel format size
    header[20] = 0x41;  // RGB with alpha
    header[22] = 32;
    header[23] = 0xff;
    header[24] = 0xff00;
    header[25] = 0xff0000;
    header[26] = 0xff000000;
    header[27] = 0x1000;
    return std::string(reinterpret_cast<const char*>(header), sizeof header) + pixels;
}

struct pipeline_device_options {
    bool pso_cache = false;
    // Worker threads besides the main thread; 0 builds everything at once.
    std::size_t workers = 0;
};

class pipeline_device {
public:
    explicit pipeline_device(pipeline_device_options options, const std::filesystem::path& cache_root = {})
        : adapters_(enumerate_adapters()) {
        globals_.add(&symbols_);
        dx_device_creation_parameters p;
        p.adapter = adapters_.adapters.front().get();
        p.enable_pso_cache = options.pso_cache;
        p.cache_folder = cache_root.string();
        p.enable_multi_threaded_creation = options.workers > 0;
        device = std::make_unique<dx_device>(globals_, p);
        if (options.workers > 0) {
            tools_ = std::make_unique<concurrency_tools>(options.workers + 1);
            device->set_concurrency_tools(&tools_);
        }
    }
    ~pipeline_device() {
        // Whatever a test left pending must not run into freed states.
        try {
            if (device) device->wait_for_deferred_creation();
        } catch (...) {
        }
        tools_.reset();
        device.reset();
    }

    // A graphics program of the small vertex and pixel shaders.
    std::unique_ptr<shading_program> graphics_program(const std::string& name) {
        shading_program_builder builder(*device, name);
        builder.set_vertex_shader("main", vertex_source);
        builder.set_pixel_shader("main", pixel_source);
        return builder.build();
    }
    std::unique_ptr<shading_program> compute_program(const std::string& name) {
        shading_program_builder builder(*device, name);
        builder.set_compute_shader("main", compute_source);
        return builder.build();
    }

    // Waits (bounded) until a worker has recorded a failure, so the failing
    // task is known to have run on a worker and not on the main thread.
    bool wait_for_worker_failure() const {
        for (int i = 0; i < 5000 && !tools_->front().has_failed(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return tools_->front().has_failed();
    }

    concurrent::scoped_hazard_record hazard_record;
    std::unique_ptr<dx_device> device;

private:
    machine_adapters adapters_;
    symbol_table symbols_;
    globals globals_;
    std::unique_ptr<concurrency_tools> tools_;
};

}  // namespace zel::graphics::dx::testing
