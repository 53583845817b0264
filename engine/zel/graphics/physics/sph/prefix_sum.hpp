#pragma once
// Prefix sums (scans) of GPU buffers of 32-bit unsigned integers in blocks
// of 8192 elements: three direct passes (block scans writing block totals,
// a scan of the totals, their addition to every block), or one block pass
// whose dispatch size the GPU reads from an indirect-argument buffer.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/zel/globals.hpp"
#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/command_signature.hpp"
#include "engine/zel/graphics/pipeline_state.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/shading_program.hpp"
#include "engine/zel/graphics/unordered_target_table.hpp"

namespace zel::graphics::assets {
class string_asset;
}

namespace zel::graphics::physics::sph {

class prefix_sum {
public:
    static constexpr std::int32_t block_size = 8192;
    static constexpr std::uint64_t max_element_count = 33554432;  // 2^25
    // The argument words of an indirect scan start here in its buffer.
    static constexpr std::int32_t indirect_argument_offset = 16;

    // Reads "shaders/particle/sph/prefix_sum.shader" through the asset loader
    // registered in `services`, in the language of its platform record, and
    // builds the root signatures, programs and pipelines and the block-sum
    // buffer. Errors of loading, compiling and creating pass on.
    prefix_sum(const zel::globals& services, graphics::device& device);
    prefix_sum(const prefix_sum&) = delete;
    prefix_sum& operator=(const prefix_sum&) = delete;
    ~prefix_sum();

    // Records the scan of `count` elements of the buffer behind `data`
    // (table entry 0). `barrier` is the caller's barrier on that buffer,
    // recorded between the passes; the caller records it again afterwards.
    // With `indirect` one block pass is recorded whose group count the GPU
    // reads at byte 16 of that buffer, and `count` is not used. Without it,
    // a count of 0 records nothing and a count above max_element_count
    // throws zel::exceptions::any_error naming the limit, as neither has a
    // block count the passes could use.
    void dispatch(command_list& list, const unordered_target_table& data, const resource_barrier& barrier,
                  const buffer* indirect, std::uint32_t count) const;

    // ((count - 1) / block_size) + 1 in unsigned 32-bit arithmetic.
    static std::uint32_t group_count(std::uint32_t count);
    // The define lines put before the source of one entry point.
    static std::string defines(const char* entry_point, bool write_block_sums);

    std::int32_t log2_block_size() const { return log2_block_size_; }
    std::uint64_t block_sum_count() const { return block_sum_count_; }
    const buffer& block_sums() const { return *block_sums_; }
    const unordered_target_table& block_sums_table() const { return *block_sums_table_; }
    const pipeline_state& block_pipeline(bool write_block_sums) const { return *block_psos_.at(write_block_sums); }
    const pipeline_state& add_pipeline() const { return *add_pso_; }
    const root_signature& block_root_signature() const { return *root_signature_; }
    const root_signature& constants_root_signature() const { return *constants_root_signature_; }
    const graphics::command_signature& dispatch_signature() const { return *command_signature_; }

private:
    void uav_barrier_on_block_sums(command_list& list) const;

    graphics::device& device_;
    std::unique_ptr<graphics::command_signature> command_signature_;
    std::unique_ptr<root_signature> root_signature_;
    std::unique_ptr<root_signature> constants_root_signature_;
    std::map<bool, std::unique_ptr<shading_program>> block_programs_;
    std::map<bool, std::unique_ptr<pipeline_state>> block_psos_;
    std::unique_ptr<shading_program> add_program_;
    std::unique_ptr<pipeline_state> add_pso_;
    std::unique_ptr<buffer> block_sums_;
    std::unique_ptr<unordered_target_table> block_sums_table_;
    std::shared_ptr<assets::string_asset> shader_source_;
    std::int32_t log2_block_size_ = 0;
    std::uint64_t block_sum_count_ = 0;
};

}  // namespace zel::graphics::physics::sph
