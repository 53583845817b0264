#pragma once
// The device-wide place renderers get shared, immutable graphics objects
// from without making duplicates: root signatures, pipeline states and
// single-sampler tables by description, the standard states, native input
// layouts and textures. Its caches never evict, so everything it hands out
// lives at least as long as the factory. Used by one thread at a time.
#include <map>
#include <memory>

#include "engine/zel/dx/standard_states.hpp"
#include "engine/zel/graphics/image_file_format.hpp"
#include "engine/zel/graphics/pipeline_state_cache.hpp"
#include "engine/zel/graphics/root_signature.hpp"
#include "engine/zel/graphics/sampler_table_cache.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace zel::graphics {

class resource_factory {
public:
    // Makes the standard states through `device`; their failure propagates.
    explicit resource_factory(device& device);
    virtual ~resource_factory();
    resource_factory(const resource_factory&) = delete;
    resource_factory& operator=(const resource_factory&) = delete;

    // Reads the image file through the content file system: ".dds" files
    // (exactly that extension) by the DDS loader, which skips `mip_lod`
    // levels, every other file by the imaging component. With `own_heap`
    // the texture is placed in a heap of its own. Failures throw and cache
    // nothing.
    virtual std::shared_ptr<texture> load_texture(const std::string& path, std::int32_t mip_lod, bool own_heap) = 0;
    // Reads the texture back on the current GPU node and writes it to `path`.
    virtual void save_texture(const texture& texture, resource_state current_state, image_file_format format,
                              const std::string& path) = 0;
    // The native layout of a description, owned by the factory; equal
    // descriptions (by hash) share one.
    virtual const graphics::input_layout* input_layout(const input_layout_desc& desc) = 0;

    // A later request with an equal description gets the first object,
    // named with the first name.
    std::shared_ptr<graphics::root_signature> root_signature(const root_signature_description& desc,
                                                             const char* name);
    std::shared_ptr<graphics::pipeline_state> pipeline_state(const graphics_pipeline_state_desc& desc);
    std::shared_ptr<graphics::pipeline_state> pipeline_state(const compute_pipeline_state_desc& desc);
    // A table of this one sampler, made on first request.
    std::shared_ptr<graphics::sampler_table> sampler_table(const sampler_desc& desc) { return sampler_tables_.get(desc); }
    graphics::sampler_table_cache& sampler_tables() { return sampler_tables_; }
    dx::standard_states* standard_states() const { return standard_states_.get(); }

    std::size_t root_signature_count() const { return root_signatures_.size(); }
    std::size_t sampler_table_count() const { return sampler_tables_.size(); }
    const pipeline_state_cache& pipeline_states() const { return pipeline_states_; }

private:
    device* device_;
    std::map<root_signature_description, std::shared_ptr<graphics::root_signature>, root_signature_key_less>
        root_signatures_;
    pipeline_state_cache pipeline_states_;
    graphics::sampler_table_cache sampler_tables_;
    std::unique_ptr<dx::standard_states> standard_states_;
};

}  // namespace zel::graphics
