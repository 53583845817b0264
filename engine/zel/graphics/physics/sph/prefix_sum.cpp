#include "engine/zel/graphics/physics/sph/prefix_sum.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/assets/asset_loader.hpp"
#include "engine/zel/graphics/assets/shader_asset.hpp"
#include "engine/zel/graphics/assets/string_asset.hpp"
#include "engine/zel/graphics/device.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/platform.hpp"
#include "engine/zel/graphics/shading_program_builder.hpp"
#include "engine/zel/graphics/unordered_target_table_desc.hpp"

namespace zel::graphics::physics::sph {
namespace {

constexpr const char shader_name[] = "shaders/particle/sph/prefix_sum.shader";
constexpr const char block_entry[] = "PrefixSumBlockCS";
constexpr const char add_entry[] = "PrefixSumAddBlockSumsCS";
constexpr std::uint32_t r32_uint = 42;
constexpr resource_state unordered_access_state = 8;
constexpr std::int32_t dispatch_argument = 2;

descriptor_range unordered_range(std::uint32_t base_register) { return {1, 1, base_register, 0, 0}; }

// The halvings that bring the block size to 1.
std::int32_t halvings(std::int32_t size) {
    std::int32_t count = 0;
    for (; size > 1; size /= 2) ++count;
    return count;
}

}  // namespace

std::uint32_t prefix_sum::group_count(std::uint32_t count) {
    return (count - 1) / static_cast<std::uint32_t>(block_size) + 1;
}

std::string prefix_sum::defines(const char* entry_point, bool write_block_sums) {
    std::string text = std::string("#define ") + entry_point + "_\n";
    text += "#define ZEL_PREFIX_SUM_BLOCK_SIZE " + std::to_string(block_size) + "\n";
    text += "#define ZEL_PREFIX_SUM_BLOCK_THREADS " + std::to_string(block_size / 8) + "\n";
    text += "#define ZEL_PREFIX_SUM_LOG2_BLOCK_SIZE " + std::to_string(halvings(block_size)) + "\n";
    if (write_block_sums) text += "#define ZEL_PREFIX_SUM_WRITE_BLOCK_SUMS\n";
    return text;
}

prefix_sum::prefix_sum(const zel::globals& services, graphics::device& device) : device_(device) {
    command_signature_desc signature;
    signature.byte_stride = 12;
    indirect_argument dispatch;
    dispatch.type = dispatch_argument;
    signature.arguments.push_back(dispatch);
    command_signature_ = std::make_unique<graphics::command_signature>(device, signature);

    log2_block_size_ = halvings(block_size);
    block_sum_count_ = max_element_count / block_size * 2;

    auto* loader = services.get<assets::asset_loader>();
    ZEL_GRAPHICS_CHECK_MESSAGE(loader, "The prefix sum needs the asset loader among the services");
    shader_source_ = assets::get_shader_asset(shader_name, *loader, shading_language(services) != 0);

    root_signature_description constants(2);
    constants.set_constants(0, 4, 0, 0);
    const descriptor_range u0 = unordered_range(0);
    constants.set_descriptor_table(1, 1, &u0, 0);
    constants_root_signature_ = std::make_unique<root_signature>(device, constants, "prefix_sum");
    root_signature_description block(2);
    block.set_descriptor_table(0, 1, &u0, 0);
    const descriptor_range u1 = unordered_range(1);
    block.set_descriptor_table(1, 1, &u1, 0);
    root_signature_ = std::make_unique<root_signature>(device, block, "prefix_sum_block");

    for (bool write : {true, false}) {
        block_programs_[write] =
            build_compute_program(device, "prefix_sum_block", block_entry,
                                  defines(block_entry, write) + shader_source_->text());
        compute_pipeline_state_desc desc(write ? "prefix_sum_block_write_sums" : "prefix_sum_block");
        desc.root_signature = root_signature_.get();
        desc.program = block_programs_[write].get();
        block_psos_[write] = std::make_unique<pipeline_state>(device, desc);
    }
    add_program_ = build_compute_program(device, "prefix_sum_add_block_sums", add_entry,
                                         defines(add_entry, false) + shader_source_->text());
    compute_pipeline_state_desc add("asd_prefix_sum_add_block_sums");
    add.root_signature = root_signature_.get();
    add.program = add_program_.get();
    add_pso_ = std::make_unique<pipeline_state>(device, add);

    const buffer_desc sums{static_cast<std::int32_t>(block_sum_count_ * 4), buffer_desc::unordered_access};
    block_sums_ = std::make_unique<buffer>(device, 1, sums, unordered_access_state, nullptr);
    block_sums_->set_name("prefix_sum_block_sums");
    unordered_target_table_desc table(1);
    table.add(block_sums_->native(), unordered_view_desc::typed_buffer(sums, r32_uint));
    block_sums_table_ = table.create(device);
}

prefix_sum::~prefix_sum() {
    // A pipeline still being built on a worker must not be freed under it.
    // A creation error was the waiting owner's to report; a destructor
    // throws nothing.
    try {
        device_.wait_for_deferred_creation();
    } catch (...) {
    }
}

void prefix_sum::uav_barrier_on_block_sums(command_list& list) const {
    resource_barrier barrier;
    barrier.kind = 2;
    barrier.resource = block_sums_->native();
    list.resource_barriers(1, &barrier);
}

void prefix_sum::dispatch(command_list& list, const unordered_target_table& data, const resource_barrier& barrier,
                          const buffer* indirect, std::uint32_t count) const {
    if (!indirect) {
        // Count 0 would wrap to 524288 groups, beyond the block sums.
        if (count == 0) return;
        if (count > max_element_count)
            throw exceptions::any_error("A prefix sum of " + std::to_string(count) +
                                        " elements exceeds the maximum of " + std::to_string(max_element_count));
    }
    const std::uint32_t groups = group_count(count);
    if (!indirect) {
        uav_barrier_on_block_sums(list);
        const std::uint32_t zeros[4] = {0, 0, 0, 0};
        list.clear_unordered_access_uint(block_sums_table_->native(), 0, block_sums_->native(), zeros);
        uav_barrier_on_block_sums(list);
    }
    list.set_compute_root_signature(*root_signature_);
    list.resource_barriers(1, &barrier);
    list.set_pipeline_state(block_psos_.at(indirect == nullptr)->native_set());
    list.set_compute_unordered_target_table(0, data.native());
    if (indirect) {
        list.execute_indirect(*command_signature_, 1, indirect->native(), indirect_argument_offset);
        return;
    }
    list.set_compute_unordered_target_table(1, block_sums_table_->native());
    list.dispatch(groups, 1, 1);
    uav_barrier_on_block_sums(list);
    list.set_pipeline_state(block_psos_.at(false)->native_set());
    list.set_compute_unordered_target_table(0, block_sums_table_->native());
    // The totals of up to 8192 blocks are scanned by one group.
    list.dispatch(1, 1, 1);
    uav_barrier_on_block_sums(list);
    list.resource_barriers(1, &barrier);
    list.set_pipeline_state(add_pso_->native_set());
    list.set_compute_unordered_target_table(0, data.native());
    list.set_compute_unordered_target_table(1, block_sums_table_->native());
    list.dispatch(groups, 1, 1);
}

}  // namespace zel::graphics::physics::sph
