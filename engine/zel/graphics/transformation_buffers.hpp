#pragma once
// The per-instance transformation stream of a geometry: 512 instances of
// the object-to-world and normal matrices. The GPU data comes from an
// instance-data source that the per-frame transformation upload sets; the
// same buffers serve every device.
#include <memory>

#include "engine/zel/graphics/vertex_buffer.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {

// Where the instance data of the current frame lives.
class transformation_instance_data {
public:
    virtual ~transformation_instance_data() = default;
    virtual afr_native_set native_buffer() const = 0;
    virtual const afr_set<std::uint64_t>& gpu_addresses() const = 0;
};

class transformation_buffers final : public std::enable_shared_from_this<transformation_buffers>,
                                     public vertex_buffer {
public:
    static constexpr std::int32_t instance_count = 512;

    // Copies the template layout and interns the two matrix names.
    transformation_buffers(device& device, symbol_table& symbols, const input_layout_desc& template_layout);
    ~transformation_buffers() override;

    // Forwarded to the instance-data source; empty while there is none.
    afr_native_set native_buffer() const override;
    const afr_set<std::uint64_t>& gpu_addresses() const override;
    std::int32_t first_vertex() const override { return 0; }
    std::int32_t vertex_count() const override { return instance_count; }
    const input_layout_desc& layout() const override { return layout_; }
    // This object itself; throws std::bad_weak_ptr when no shared pointer
    // owns it.
    std::shared_ptr<vertex_buffer> clone(device& device) const override;

    void set_instance_data(std::unique_ptr<transformation_instance_data> source) { source_ = std::move(source); }
    const transformation_instance_data* instance_data() const { return source_.get(); }
    symbol local_to_world_matrix() const { return local_to_world_; }
    symbol normal_matrix() const { return normal_matrix_; }

private:
    device* device_;
    input_layout_desc layout_;
    symbol local_to_world_;
    symbol normal_matrix_;
    std::unique_ptr<transformation_instance_data> source_;
};

}  // namespace zel::graphics
