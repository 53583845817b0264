#pragma once
// A ring of slots of equally shaped structured buffers: a pass writes the
// current slot and advances; readers read the slot written last. Each slot
// has an unordered-access table and a shader-resource table over its
// buffers, and each buffer its two prebuilt barriers (shader resource to
// unordered access before a write, and back after it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/graphics/buffer.hpp"
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/unordered_target_table.hpp"

namespace zel::graphics {

class device;

class buffer_chain {
public:
    // Only a description whose flags are exactly 5 (shader resource and
    // unordered access) makes buffers and tables; any other leaves the
    // chain empty. Every buffer starts in the non-pixel shader-resource
    // state with the same initial data (or none) and is named
    // "<name>_element_<slot>_buffer_<index>".
    buffer_chain(graphics::device& device, const buffer_desc& desc, std::int32_t element_stride,
                 std::int32_t element_count, std::int32_t slot_count, std::int32_t buffers_per_slot,
                 const std::string& name, const subresource_data* data);
    buffer_chain(const buffer_chain&) = delete;
    buffer_chain& operator=(const buffer_chain&) = delete;

    // Ends a write of the current slot: with `record_barriers`, one barrier
    // call with the slot's after-write barriers; then the next slot (0
    // after the last) becomes current.
    void advance(command_list& list, bool record_barriers);
    // Advances when the scope that wrote the current slot ends.
    struct advance_scope {
        buffer_chain& chain;
        command_list& list;
        bool record_barriers;
        advance_scope(buffer_chain& chain, command_list& list, bool record_barriers = true)
            : chain(chain), list(list), record_barriers(record_barriers) {}
        advance_scope(const advance_scope&) = delete;
        advance_scope& operator=(const advance_scope&) = delete;
        ~advance_scope() { chain.advance(list, record_barriers); }
    };

    std::int32_t current_slot() const { return current_slot_; }
    // The slot written last: the one before the current slot, cyclically.
    std::int32_t read_slot() const { return current_slot_ == 0 ? slot_count_ - 1 : current_slot_ - 1; }
    std::int32_t slot_count() const { return slot_count_; }
    std::int32_t buffers_per_slot() const { return buffers_per_slot_; }
    bool empty() const { return buffers_.empty(); }

    // Writers: the current slot's barriers, then its unordered table.
    void record_before_write_barriers(command_list& list) const;
    const unordered_target_table& write_table() const { return *unordered_tables_.at(slot(current_slot_)); }
    // Readers: the shader-resource table of the slot written last.
    const resource_table& read_table() const { return *resource_tables_.at(slot(read_slot())); }

    const unordered_target_table& unordered_table(std::int32_t s) const { return *unordered_tables_.at(slot(s)); }
    const resource_table& shader_resource_table(std::int32_t s) const { return *resource_tables_.at(slot(s)); }
    buffer& buffer_at(std::int32_t s, std::int32_t index) const;
    const std::vector<resource_barrier>& before_write_barriers() const { return before_write_; }
    const std::vector<resource_barrier>& after_write_barriers() const { return after_write_; }

private:
    static std::size_t slot(std::int32_t s) { return static_cast<std::size_t>(s); }
    void record_slot_barriers(command_list& list, const std::vector<resource_barrier>& barriers,
                              std::int32_t s) const;

    std::int32_t current_slot_ = 0;
    std::int32_t buffers_per_slot_;
    std::int32_t slot_count_;
    // The tables, declared after the buffers, go first when the chain ends.
    std::vector<std::unique_ptr<buffer>> buffers_;
    std::vector<std::unique_ptr<unordered_target_table>> unordered_tables_;
    std::vector<std::unique_ptr<resource_table>> resource_tables_;
    std::vector<resource_barrier> before_write_;
    std::vector<resource_barrier> after_write_;
};

}  // namespace zel::graphics
