// Pipeline states end to end on the stand-in device: built at once or on
// worker threads, shared through the resource factory's cache, and kept in
// the "pso_cache" folder between runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/zel/dx/dx_errors.hpp"
#include "engine/zel/dx/dx_pso_compiler.hpp"
#include "engine/zel/dx/dx_pso_creation_task.hpp"
#include "engine/zel/dx/dx_shader_creation_task.hpp"
#include "engine/zel/dx/native_shader.hpp"
#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/dx/tests/pipeline_test_fixture.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "platform/d3d12/d3d12.hpp"
#include "platform/machine/faults.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::dx;
using namespace zel::graphics::dx::testing;

std::vector<char> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(pipeline_state_cache, shares_states_by_description_and_numbers_graphics_states) {
    pipeline_device d({});
    auto program = d.graphics_program("cache_sharing");
    auto compute = d.compute_program("cache_sharing_compute");
    resource_factory& factory = d.device->resource_factory();
    platform::d3d12::reset_pipeline_statistics();

    auto first = factory.pipeline_state(triangle_desc(*program, "first"));
    auto renamed = factory.pipeline_state(triangle_desc(*program, "second"));
    auto other = factory.pipeline_state(triangle_desc(*program, "other", 10));
    EXPECT_EQ(first, renamed);
    EXPECT_NE(first, other);
    EXPECT_EQ(renamed->name(), "first");
    EXPECT_EQ(first->serial(), 0);
    EXPECT_EQ(other->serial(), 1);

    compute_pipeline_state_desc c1("compute_a"), c2("compute_b");
    c1.program = c2.program = compute.get();
    auto compute_a = factory.pipeline_state(c1);
    EXPECT_EQ(compute_a, factory.pipeline_state(c2));
    EXPECT_EQ(compute_a->serial(), 0);
    EXPECT_EQ(compute_a->name(), "compute_a");
    EXPECT_EQ(compute_a->graphics_desc().name, "compute_a");

    EXPECT_FALSE(d.device->wait_for_deferred_creation());
    EXPECT_NE(first->native(), nullptr);
    EXPECT_NE(compute_a->native(), nullptr);
    EXPECT_EQ(first->native_set().size(), 1u);
    const auto stats = platform::d3d12::pipeline_statistics();
    EXPECT_EQ(stats.graphics_created, 2u);
    EXPECT_EQ(stats.compute_created, 1u);
}

TEST(pipeline_state_creation, render_target_count_passes_only_the_first_formats) {
    pipeline_device d({});
    auto program = d.graphics_program("two_targets");
    graphics_pipeline_state_desc desc = triangle_desc(*program, "");
    desc.render_target_count = 2;
    desc.render_target_formats = {28, 10, 2, 2, 2, 2, 2, 2};
    // Stored formats beyond the count still tell two descriptions apart.
    graphics_pipeline_state_desc other = desc;
    other.render_target_formats[7] = 3;
    EXPECT_TRUE(desc < other || other < desc);
    // The stand-in refuses formats beyond the count, so creation proves they
    // were passed as zero.
    pipeline_state state(*d.device, desc);
    EXPECT_NE(state.native(), nullptr);
}

TEST(pipeline_state_creation, refused_descriptions_report_the_call) {
    pipeline_device d({});
    auto program = d.graphics_program("refused");
    graphics_pipeline_state_desc desc = triangle_desc(*program, "");
    desc.depth_stencil_format = 28;  // not a depth format
    try {
        pipeline_state state(*d.device, desc);
        FAIL() << "expected dx_error";
    } catch (const dx_error& e) {
        EXPECT_NE(std::string(e.what()).find("CreateGraphicsPipelineState()"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(d.device->wait_for_deferred_creation());
}

class pipeline_disk_cache : public ::testing::Test {
protected:
    zel::testing::temp_folder root;
    std::filesystem::path blob(const std::string& name) const { return root / ("pso_cache/" + name + ".blob"); }
};

TEST_F(pipeline_disk_cache, writes_reuses_and_rebuilds_blobs) {
    struct step {
        const char* what;
        std::string existing;  // "-": no file; "valid": the file of the first run
        bool expect_from_blob;
        bool expect_rewritten;
    };
    // One run writes the blob; the file then decides the next run.
    const step steps[] = {
        {"none", "-", false, true},
        {"valid", "valid", true, false},
        {"stale", "ZPSO-not-for-this-description", false, true},
        {"empty", "", false, true},
    };
    std::vector<char> valid;
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        const std::filesystem::path file = blob("passes/lighting");
        if (s.existing == "-") std::filesystem::remove(file);
        else if (s.existing == "valid") write_file(file, std::string(valid.begin(), valid.end()));
        else write_file(file, s.existing);
        const auto before = std::filesystem::exists(file) ? std::filesystem::last_write_time(file)
                                                          : std::filesystem::file_time_type{};
        platform::d3d12::reset_pipeline_statistics();
        {
            pipeline_device d({.pso_cache = true}, root.path());
            auto program = d.graphics_program("disk_cache");
            pipeline_state state(*d.device, triangle_desc(*program, "passes/lighting"));
            EXPECT_FALSE(d.device->wait_for_deferred_creation());
            ASSERT_NE(state.native(), nullptr);
        }
        const auto stats = platform::d3d12::pipeline_statistics();
        EXPECT_EQ(stats.created_from_cached_blob, s.expect_from_blob ? 1u : 0u);
        ASSERT_TRUE(std::filesystem::exists(file));
        const std::vector<char> now = file_bytes(file);
        if (valid.empty()) valid = now;
        EXPECT_EQ(now, valid);
        if (!s.expect_rewritten) {
            EXPECT_EQ(std::filesystem::last_write_time(file), before);
        }
    }
}

TEST_F(pipeline_disk_cache, names_that_leave_the_folder_and_empty_names_are_not_cached) {
    pipeline_device d({.pso_cache = true}, root.path());
    const dx_pso_compiler& compiler = d.device->pso_compiler();
    EXPECT_EQ(compiler.cache_path("a/b"), (root.path() / "pso_cache").string() + "/a/b");
    for (const char* name : {"", "../outside", "a/../../outside", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(compiler.cache_path(name), "");
    }
    auto program = d.graphics_program("unnamed");
    pipeline_state state(*d.device, triangle_desc(*program, "../escaped"));
    // A state without a name is built, but never looks for or keeps a blob.
    pipeline_state unnamed(*d.device, triangle_desc(*program, ""));
    EXPECT_FALSE(d.device->wait_for_deferred_creation());
    EXPECT_NE(unnamed.native(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(root / "escaped.blob"));
    EXPECT_FALSE(std::filesystem::exists(root / "pso_cache"));
}

// Every failed creation names its call, the compiling function and its
// fixed line; a refused description without a blob is a failed check, any
// other failure a failed call with its result. Nothing is written then.
TEST_F(pipeline_disk_cache, failed_creations_report_their_call_and_write_no_blob) {
    const std::string file = "File: engine/zel/dx/dx_pso_creation_task\n";
    const std::string graphics_function =
        "Function: void __cdecl zel::graphics::dx::dx_pso_compiler::compile(const struct "
        "zel::graphics::graphics_pipeline_state_desc &,class zel::graphics::pipeline_state &) const\n\n";
    const std::string compute_function =
        "Function: void __cdecl zel::graphics::dx::dx_pso_compiler::compile(const struct "
        "zel::graphics::compute_pipeline_state_desc &,class zel::graphics::pipeline_state &) const\n\n";
    const std::string out_of_memory = ": DirectX call failed [-2147024882].\n\n: ";
    const std::string graphics_call =
        "Expression: m_device->CreateGraphicsPipelineState( &native_desc, IID_PPV_ARGS(native.receive()))";
    const std::string compute_call =
        "Expression: m_device->CreateComputePipelineState( &native_desc, IID_PPV_ARGS(native.receive()))";
    const std::string blob_call = "Expression: native->GetCachedBlob(native_blob.receive())";
    const std::string missing_blob = "Expression: native_desc.CachedPSO.pCachedBlob != nullptr: ";

    const struct {
        const char* label;
        bool compute;
        const char* fault;
        HRESULT result;
        int after;           // creations that pass before the fault
        bool stale_blob;     // a blob of another description in the folder
        HRESULT expected;    // the function_error's result; S_OK: a dx_error
        std::string text;
    } cases[] = {
        {"graphics refused without a blob", false, "ID3D12Device::CreateGraphicsPipelineState", E_INVALIDARG, 0,
         false, S_OK, file + "Line: 255\n" + graphics_function + missing_blob + "CreateGraphicsPipelineState(): "},
        {"compute refused without a blob", true, "ID3D12Device::CreateComputePipelineState", E_INVALIDARG, 0, false,
         S_OK, file + "Line: 313\n" + compute_function + missing_blob + "CreateComputePipelineState(): "},
        {"graphics creation fails", false, "ID3D12Device::CreateGraphicsPipelineState", E_OUTOFMEMORY, 0, false,
         E_OUTOFMEMORY, file + "Line: 262\n" + graphics_function + graphics_call + out_of_memory},
        {"compute creation fails", true, "ID3D12Device::CreateComputePipelineState", E_OUTOFMEMORY, 0, false,
         E_OUTOFMEMORY, file + "Line: 320\n" + compute_function + compute_call + out_of_memory},
        {"graphics retry without the stale blob fails", false, "ID3D12Device::CreateGraphicsPipelineState",
         E_OUTOFMEMORY, 1, true, E_OUTOFMEMORY, file + "Line: 262\n" + graphics_function + graphics_call + out_of_memory},
        {"compute retry without the stale blob fails", true, "ID3D12Device::CreateComputePipelineState",
         E_OUTOFMEMORY, 1, true, E_OUTOFMEMORY, file + "Line: 320\n" + compute_function + compute_call + out_of_memory},
        {"graphics blob cannot be read back", false, "ID3D12PipelineState::GetCachedBlob", E_OUTOFMEMORY, 0, false,
         E_OUTOFMEMORY, file + "Line: 270\n" + graphics_function + blob_call + out_of_memory},
        {"compute blob cannot be read back", true, "ID3D12PipelineState::GetCachedBlob", E_OUTOFMEMORY, 0, false,
         E_OUTOFMEMORY, file + "Line: 328\n" + compute_function + blob_call + out_of_memory},
    };
    pipeline_device d({.pso_cache = true}, root.path());
    auto graphics = d.graphics_program("failing");
    auto compute = d.compute_program("failing_compute");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::filesystem::path file_path = blob("failing");
        std::filesystem::remove(file_path);
        const std::string stale = "ZPSO-not-for-this-description";
        if (c.stale_blob) write_file(file_path, stale);
        platform::scoped_faults faults;
        platform::inject_fault(c.fault, c.result, 1, c.after);
        std::string text;
        HRESULT result = S_OK;
        try {
            if (c.compute) {
                compute_pipeline_state_desc desc("failing");
                desc.program = compute.get();
                pipeline_state state(*d.device, desc);
            } else {
                pipeline_state state(*d.device, triangle_desc(*graphics, "failing"));
            }
            ADD_FAILURE() << "created";
        } catch (const function_error& e) {
            text = e.what();
            result = e.result();
        } catch (const dx_error& e) {
            text = e.what();
        }
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(text, c.text);
        if (c.stale_blob) {
            const std::vector<char> kept = file_bytes(file_path);
            EXPECT_EQ(std::string(kept.begin(), kept.end()), stale);
        } else {
            EXPECT_FALSE(std::filesystem::exists(file_path));
        }
    }
    EXPECT_FALSE(d.device->wait_for_deferred_creation());
}

TEST(deferred_pipeline_creation, two_hundred_states_on_sixteen_threads_compile_once_each) {
    pipeline_device d({.workers = 15});
    platform::d3d12::reset_pipeline_statistics();
    // Shaders are compiled on the workers too; every state waits for them.
    auto program = d.graphics_program("many_states");
    resource_factory& factory = d.device->resource_factory();
    std::vector<std::shared_ptr<pipeline_state>> states;
    for (int i = 0; i < 200; ++i) {
        graphics_pipeline_state_desc desc = triangle_desc(*program, "state_" + std::to_string(i));
        desc.sample_mask = static_cast<std::uint32_t>(i + 1);
        states.push_back(factory.pipeline_state(desc));
    }
    // Asking again while they are being built hands out the same states.
    graphics_pipeline_state_desc again = triangle_desc(*program, "again");
    again.sample_mask = 7;
    EXPECT_EQ(factory.pipeline_state(again), states[6]);

    EXPECT_FALSE(d.device->wait_for_deferred_creation());
    EXPECT_EQ(d.device->creation_loop().count(), 0);
    for (const auto& state : states) ASSERT_NE(state->native(), nullptr) << state->name();
    EXPECT_EQ(platform::d3d12::pipeline_statistics().graphics_created, 200u);
}

// Once a worker has failed, the wait reports the deferred-creation failure
// with the worker exception's type and text.
void expect_deferred_failure(pipeline_device& d, const std::vector<std::string>& fragments) {
    ASSERT_TRUE(d.wait_for_worker_failure());
    try {
        d.device->wait_for_deferred_creation();
        FAIL() << "expected graphics_error";
    } catch (const graphics_error& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.find("Exception thrown in deferred resource creation worker thread.\n\nType:\n"), 0u) << text;
        EXPECT_NE(text.find("\n\nWhat:\n"), std::string::npos) << text;
        for (const std::string& fragment : fragments) EXPECT_NE(text.find(fragment), std::string::npos) << text;
    }
}

TEST(deferred_pipeline_creation, a_failing_state_reports_the_worker_exception) {
    platform::scoped_faults faults;
    pipeline_device d({.workers = 3});
    auto program = d.graphics_program("failing_state");
    platform::inject_fault("ID3D12Device::CreateGraphicsPipelineState", E_OUTOFMEMORY);
    pipeline_state state(*d.device, triangle_desc(*program, "fails"));
    expect_deferred_failure(d, {"function_error", "CreateGraphicsPipelineState"});
    EXPECT_EQ(state.native(), nullptr);
}

TEST(deferred_pipeline_creation, a_shader_that_fails_to_compile_fails_the_wait) {
    pipeline_device d({.workers = 2});
    shading_program_builder builder(*d.device, "broken");
    builder.set_vertex_shader("main", "float4 main( : SV_Position { return 0; }");
    builder.set_pixel_shader("main", pixel_source);
    auto program = builder.build();
    pipeline_state state(*d.device, triangle_desc(*program, "broken"));
    expect_deferred_failure(d, {"compilation_error", "D3DCompile2() ERROR: broken"});
    EXPECT_EQ(state.native(), nullptr);
}

TEST(deferred_pipeline_creation, compute_states_wait_for_their_shader) {
    pipeline_device d({.workers = 4});
    platform::d3d12::reset_pipeline_statistics();
    auto program = d.compute_program("deferred_compute");
    compute_pipeline_state_desc desc("deferred_compute");
    desc.program = program.get();
    pipeline_state state(*d.device, desc);
    EXPECT_FALSE(d.device->wait_for_deferred_creation());
    EXPECT_NE(state.native(), nullptr);
    EXPECT_EQ(platform::d3d12::pipeline_statistics().compute_created, 1u);
}

}  // namespace

namespace {

TEST(pipeline_creation_task, does_nothing_until_its_shaders_are_ready_then_compiles_once) {
    pipeline_device d({});
    auto program = d.graphics_program("late_shaders");
    auto compute = d.compute_program("holder");
    // A state to receive the task's result, emptied of its own object.
    compute_pipeline_state_desc holder_desc("holder");
    holder_desc.program = compute.get();
    pipeline_state target(*d.device, holder_desc);
    d.device->destroy_pipeline_state(target.native());
    target.set_native(nullptr);

    auto* pixel = const_cast<native_shader*>(program->stage(shading_program::pixel_slot)->native());
    pixel->ready = 0;
    platform::d3d12::reset_pipeline_statistics();
    zel::concurrent::main_thread_task_loop loop(1);
    dx_graphics_pso_creation_task task(d.device->pso_compiler(), triangle_desc(*program, ""), nullptr, loop, target);
    task.execute();
    EXPECT_FALSE(task.started());
    EXPECT_EQ(loop.count(), 1);
    EXPECT_EQ(target.native(), nullptr);

    pixel->ready = 1;
    task.execute();
    task.execute();
    EXPECT_TRUE(task.started());
    EXPECT_EQ(loop.count(), 0);
    EXPECT_NE(target.native(), nullptr);
    EXPECT_EQ(platform::d3d12::pipeline_statistics().graphics_created, 1u);
    EXPECT_FALSE(d.device->wait_for_deferred_creation());
}

// The pixel stage's compilation is driven by hand: before its task runs the
// pipeline task creates nothing; once it has, the state is created once.
TEST(pipeline_creation_task, waits_for_a_compile_task_driven_by_hand) {
    pipeline_device d({});
    auto program = d.graphics_program("compiled_late");
    auto compute = d.compute_program("holder");
    compute_pipeline_state_desc holder_desc("holder");
    holder_desc.program = compute.get();
    pipeline_state target(*d.device, holder_desc);
    d.device->destroy_pipeline_state(target.native());
    target.set_native(nullptr);

    // The stage as a deferred creation leaves it: no bytecode, not ready.
    auto* pixel = const_cast<native_shader*>(program->stage(shading_program::pixel_slot)->native());
    pixel->ready = 0;
    pixel->bytecode.reset();
    dx_shader_creation_task compile(*pixel, d.device->shader_compiler(), shader_type::pixel, pixel_source, "main",
                                    "compiled_late", compilation_warning_mode::warnings_are_errors,
                                    compilation_profile_mode::device_shader_model, nullptr);

    platform::d3d12::reset_pipeline_statistics();
    zel::concurrent::main_thread_task_loop loop(1);
    dx_graphics_pso_creation_task task(d.device->pso_compiler(), triangle_desc(*program, ""), nullptr, loop, target);
    task.execute();
    task.execute();
    EXPECT_EQ(platform::d3d12::pipeline_statistics().graphics_created, 0u);
    EXPECT_EQ(target.native(), nullptr);

    compile.execute();
    ASSERT_TRUE(pixel->is_ready());
    ASSERT_NE(pixel->bytecode, nullptr);
    task.execute();
    EXPECT_NE(target.native(), nullptr);
    EXPECT_EQ(platform::d3d12::pipeline_statistics().graphics_created, 1u);
    task.execute();
    EXPECT_EQ(platform::d3d12::pipeline_statistics().graphics_created, 1u);
}

}  // namespace
