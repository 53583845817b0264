#pragma once
// A table of samplers made by the device; it gives its descriptors back
// when destroyed.
#include <cstdint>

#include "engine/zel/graphics/native_descriptor_table.hpp"
#include "engine/zel/graphics/state_descriptions.hpp"

namespace zel::graphics {

class device;

class sampler_table {
public:
    sampler_table(device& device, std::int32_t count, const sampler_desc* samplers);
    ~sampler_table();
    sampler_table(const sampler_table&) = delete;
    sampler_table& operator=(const sampler_table&) = delete;

    const native_descriptor_table& table() const { return table_; }
    std::int32_t count() const { return count_; }

private:
    device* device_;
    std::int32_t count_;
    native_descriptor_table table_;
};

// The sampler cache's key: field by field in declaration order, the floats
// compared numerically.
struct sampler_desc_less {
    bool operator()(const sampler_desc& a, const sampler_desc& b) const;
};

}  // namespace zel::graphics
