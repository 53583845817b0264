#pragma once
// One-sampler tables shared by description: materials and passes that ask
// for equal samplers bind the same descriptors. Tables are never evicted,
// so a table handed out lives at least as long as the cache.
#include <map>
#include <memory>

#include "engine/zel/graphics/sampler_table.hpp"

namespace zel::graphics {

class sampler_table_cache {
public:
    explicit sampler_table_cache(graphics::device& device) : device_(&device) {}
    sampler_table_cache(const sampler_table_cache&) = delete;
    sampler_table_cache& operator=(const sampler_table_cache&) = delete;

    // The table made for an equal description, else a new table of this one
    // sampler; a device failure propagates and stores nothing.
    std::shared_ptr<sampler_table> get(const sampler_desc& desc);

    std::size_t size() const { return tables_.size(); }
    void clear() { tables_.clear(); }
    graphics::device& device() const { return *device_; }

private:
    graphics::device* device_;
    std::map<sampler_desc, std::shared_ptr<sampler_table>, sampler_desc_less> tables_;
};

}  // namespace zel::graphics
