// The prefix sum's passes as the stand-in device sees them: its shader is
// compiled for real, its dispatches are validated and counted but not run,
// so what is checked here is what the CPU records (pipelines, bindings,
// group counts, barriers) and what the queue executes of it (the clear of
// the block sums, indirect argument reads, resource states).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/pipeline_test_fixture.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/physics/sph/prefix_sum.hpp"
#include "engine/zel/graphics/platform.hpp"
#include "engine/zel/graphics/unordered_target_table_desc.hpp"

namespace {

using namespace zel::graphics;
using zel::graphics::dx::native_ptr;
using zel::graphics::physics::sph::prefix_sum;

const std::string list_prefix = "ID3D12GraphicsCommandList::";

ID3D12Resource* native_of(const native_resource& set) { return native_ptr<ID3D12Resource>(set.afr_data(0)); }

// A device, the shipped content's asset loader, a prefix sum and a data
// buffer of 8193 words with its table.
class PrefixSum : public ::testing::Test {
protected:
    PrefixSum() {
        services.add(&platform_record);
        services.add(&loader);
        platform::d3d12::reset_barrier_mismatches();
        scan = std::make_unique<prefix_sum>(services, *d.device);
        data = std::make_unique<buffer>(*d.device, 1, buffer_desc{8193 * 4, buffer_desc::unordered_access}, 8,
                                        nullptr);
        unordered_target_table_desc desc(1);
        desc.add(data->native(), unordered_view_desc::typed_buffer(data->desc(), DXGI_FORMAT_R32_UINT));
        data_table = desc.create(*d.device);
        data_barrier.kind = 2;
        data_barrier.resource = data->native();
        list = d.device->create_command_list(command_list_type::direct, false, nullptr, "scan");
        list->close();
    }

    // The list calls `work` records, without the class prefix and the
    // closing call.
    std::vector<std::string> recorded(const std::function<void(command_list&)>& work) {
        list->reset(nullptr, -1);
        platform::d3d12::scoped_call_trace trace;
        work(*list);
        list->close();
        std::vector<std::string> calls;
        for (const auto& line : platform::d3d12::call_trace())
            if (line.rfind(list_prefix, 0) == 0 && line != list_prefix + "Close()")
                calls.push_back(line.substr(list_prefix.size()));
        return calls;
    }
    std::vector<std::string> scan_calls(const buffer* indirect, std::uint32_t count) {
        return recorded([&](command_list& l) { scan->dispatch(l, *data_table, data_barrier, indirect, count); });
    }
    static std::vector<std::string> starting_with(const std::vector<std::string>& calls, const std::string& method) {
        std::vector<std::string> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                     [&](const std::string& c) { return c.rfind(method, 0) == 0; });
        return out;
    }
    void execute() {
        command_list* lists[] = {list.get()};
        d.device->main_command_queue().execute(1, lists);
        platform::d3d12::run_all_queued_work();
    }
    std::string pipeline(bool write_sums) const {
        return "SetPipelineState(" + platform::d3d12::pointer_text(scan->block_pipeline(write_sums).native()) + ")";
    }

    dx::testing::pipeline_device d{{}};
    zel::symbol_table symbols;
    assets::asset_loader loader{symbols, std::string(PROJECT_SOURCE_DIR) + "/content/tolvi", nullptr};
    zel::graphics::platform platform_record;
    zel::globals services;
    std::unique_ptr<prefix_sum> scan;
    std::unique_ptr<buffer> data;
    std::unique_ptr<unordered_target_table> data_table;
    resource_barrier data_barrier;
    std::unique_ptr<command_list> list;
};

TEST_F(PrefixSum, BuildsItsSignaturesPipelinesAndBlockSums) {
    EXPECT_EQ(scan->log2_block_size(), 13);
    EXPECT_EQ(scan->block_sum_count(), 8192u);
    for (bool write : {true, false}) EXPECT_NE(scan->block_pipeline(write).native(), nullptr);
    EXPECT_EQ(scan->block_pipeline(true).name(), "prefix_sum_block_write_sums");
    EXPECT_EQ(scan->block_pipeline(false).name(), "prefix_sum_block");
    EXPECT_EQ(scan->add_pipeline().name(), "asd_prefix_sum_add_block_sums");
    EXPECT_NE(scan->add_pipeline().native(), nullptr);

    const auto block = platform::d3d12::decode(
        static_cast<ID3D12RootSignature*>(scan->block_root_signature().native_object()));
    ASSERT_EQ(block.parameters.size(), 2u);
    for (UINT p = 0; p < 2; ++p) {
        ASSERT_EQ(block.parameters[p].ranges.size(), 1u);
        EXPECT_EQ(block.parameters[p].ranges[0].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_UAV);
        EXPECT_EQ(block.parameters[p].ranges[0].BaseShaderRegister, p);
    }
    const auto constants = platform::d3d12::decode(
        static_cast<ID3D12RootSignature*>(scan->constants_root_signature().native_object()));
    ASSERT_EQ(constants.parameters.size(), 2u);
    EXPECT_EQ(constants.parameters[0].type, D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS);
    EXPECT_EQ(constants.parameters[0].value_count, 4u);

    EXPECT_EQ(scan->block_sums().desc().size, 32768);
    EXPECT_EQ(platform::d3d12::object_name(native_of(scan->block_sums().native())), "prefix_sum_block_sums_afr0");
    EXPECT_EQ(platform::d3d12::tracked_state(native_of(scan->block_sums().native())), 8u);
    const auto signature =
        platform::d3d12::description_of(static_cast<ID3D12CommandSignature*>(scan->dispatch_signature().native));
    EXPECT_EQ(signature.ByteStride, 12u);
    ASSERT_EQ(signature.NumArgumentDescs, 1u);
    EXPECT_EQ(signature.pArgumentDescs[0].Type, D3D12_INDIRECT_ARGUMENT_TYPE_DISPATCH);
}

TEST_F(PrefixSum, DefinesComeBeforeTheSourceInAFixedOrder) {
    EXPECT_EQ(prefix_sum::defines("PrefixSumBlockCS", true),
              "#define PrefixSumBlockCS_\n#define ZEL_PREFIX_SUM_BLOCK_SIZE 8192\n"
              "#define ZEL_PREFIX_SUM_BLOCK_THREADS 1024\n#define ZEL_PREFIX_SUM_LOG2_BLOCK_SIZE 13\n"
              "#define ZEL_PREFIX_SUM_WRITE_BLOCK_SUMS\n");
    EXPECT_EQ(prefix_sum::defines("PrefixSumAddBlockSumsCS", false),
              "#define PrefixSumAddBlockSumsCS_\n#define ZEL_PREFIX_SUM_BLOCK_SIZE 8192\n"
              "#define ZEL_PREFIX_SUM_BLOCK_THREADS 1024\n#define ZEL_PREFIX_SUM_LOG2_BLOCK_SIZE 13\n");
}

TEST_F(PrefixSum, DirectScansDispatchOneGroupPerBlock) {
    const struct {
        std::uint32_t count;
        std::uint32_t groups;
    } cases[] = {{1, 1}, {8192, 1}, {8193, 2}, {33554432, 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(prefix_sum::group_count(c.count), c.groups);
        const auto calls = scan_calls(nullptr, c.count);
        const std::string groups = std::to_string(c.groups);
        EXPECT_EQ(starting_with(calls, "Dispatch"),
                  (std::vector<std::string>{"Dispatch(" + groups + ", 1, 1)", "Dispatch(1, 1, 1)",
                                            "Dispatch(" + groups + ", 1, 1)"}));
        EXPECT_EQ(starting_with(calls, "ClearUnorderedAccessViewUint").size(), 1u);
        EXPECT_EQ(starting_with(calls, "ExecuteIndirect").size(), 0u);
        // The writing block pipeline first, then the plain one for the totals.
        const auto pipelines = starting_with(calls, "SetPipelineState");
        ASSERT_EQ(pipelines.size(), 3u);
        EXPECT_EQ(pipelines[0], pipeline(true));
        EXPECT_EQ(pipelines[1], pipeline(false));
    }
}

TEST_F(PrefixSum, CountsWithoutBlocksRecordNothingOrThrow) {
    // Count 0 would wrap to 524288 groups.
    EXPECT_EQ(prefix_sum::group_count(0), 524288u);
    EXPECT_EQ(scan_calls(nullptr, 0), std::vector<std::string>{});
    std::vector<std::string> calls;
    try {
        calls = scan_calls(nullptr, 33554433);
        ADD_FAILURE() << "recorded";
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_NE(std::string(e.what()).find("33554433 elements exceeds the maximum of 33554432"), std::string::npos)
            << e.what();
    }
    list->close();
}

TEST_F(PrefixSum, IndirectScansRecordOneBlockPassOnly) {
    buffer arguments(*d.device, 1, buffer_desc{28, 0}, 0x200, nullptr);
    const auto calls = scan_calls(&arguments, 0);
    EXPECT_EQ(starting_with(calls, "ExecuteIndirect"),
              (std::vector<std::string>{"ExecuteIndirect(" +
                                        platform::d3d12::pointer_text(scan->dispatch_signature().native) + ", 1, " +
                                        platform::d3d12::pointer_text(native_of(arguments.native())) +
                                        ", 16, null, 0)"}));
    EXPECT_TRUE(starting_with(calls, "Dispatch").empty());
    EXPECT_TRUE(starting_with(calls, "ClearUnorderedAccessViewUint").empty());
    EXPECT_EQ(starting_with(calls, "SetPipelineState"), std::vector<std::string>{pipeline(false)});
}

TEST_F(PrefixSum, ADirectScanOnAQueueClearsTheBlockSumsWithoutBarrierMismatches) {
    std::byte* sums = platform::d3d12::resource_bytes(native_of(scan->block_sums().native()));
    std::memset(sums, 0xAB, 32768);
    const auto before = platform::d3d12::statistics();
    scan_calls(nullptr, 8193);
    execute();
    EXPECT_EQ(platform::d3d12::statistics().invalid_draws, before.invalid_draws);
    EXPECT_EQ(platform::d3d12::statistics().dispatches, before.dispatches + 3);

    // Read back through a copy, as a program would.
    buffer readback(*d.device, 3, buffer_desc{32768, 0}, D3D12_RESOURCE_STATE_COPY_DEST, nullptr);
    recorded([&](command_list& l) { l.copy_resource(readback.native(), scan->block_sums().native()); });
    execute();
    const std::byte* bytes = platform::d3d12::resource_bytes(native_of(readback.native()));
    EXPECT_TRUE(std::all_of(bytes, bytes + 32768, [](std::byte b) { return b == std::byte{0}; }));
    std::vector<std::string> mismatches;
    for (const auto& m : platform::d3d12::barrier_mismatches()) mismatches.push_back(platform::d3d12::describe(m));
    EXPECT_EQ(mismatches, std::vector<std::string>{});
}

TEST_F(PrefixSum, AnIndirectScanReadsItsGroupCountWhenTheQueueRunsIt) {
    const std::uint32_t words[7] = {0, 0, 0, 0, 3, 1, 1};
    const subresource_data initial{words, sizeof words, sizeof words};
    buffer arguments(*d.device, 1, buffer_desc{sizeof words, 0}, 0x200, &initial);
    const auto invalid = platform::d3d12::invalid_indirect_arguments();
    platform::d3d12::scoped_call_trace trace;
    scan_calls(&arguments, 8192);
    execute();
    const auto lines = platform::d3d12::call_trace();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find(") reads {3, 1, 1}") != std::string::npos; }),
              lines.end());
    EXPECT_EQ(platform::d3d12::invalid_indirect_arguments(), invalid);
    EXPECT_EQ(platform::d3d12::barrier_mismatch_count(), 0u);
}

}  // namespace
