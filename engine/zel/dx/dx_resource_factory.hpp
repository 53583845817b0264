#pragma once
// The Direct3D 12 resource factory: the shared caches of its base, native
// input layouts keyed by their description's hash, and texture loading.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/zel/dx/resource_factory.hpp"
#include "engine/zel/graphics/afr_state.hpp"
#include "engine/zel/graphics/input_layout.hpp"

namespace zel::graphics::dx {

class dx_device;
class dx_readback_texture;

class dx_resource_factory final : public resource_factory {
public:
    explicit dx_resource_factory(dx_device& device);
    ~dx_resource_factory() override;

    // Two descriptions with the same hash share one layout. A failed
    // creation leaves the entry without a layout; the next request retries.
    const graphics::input_layout* input_layout(const input_layout_desc& desc) override;

    std::shared_ptr<texture> load_texture(const std::string& path, std::int32_t mip_lod, bool own_heap) override;
    // The node's readback object is made on its first save.
    void save_texture(const texture& texture, resource_state current_state, image_file_format format,
                      const std::string& path) override;

    std::size_t input_layout_count() const { return m_input_layouts.size(); }

private:
    struct input_layout_entry {
        input_layout_desc desc;
        std::unique_ptr<graphics::input_layout> layout;
    };

    dx_device* m_device;
    std::map<std::uint64_t, input_layout_entry> m_input_layouts;
    std::array<std::unique_ptr<dx_readback_texture>, afr_state::max_node_count> m_readback;
};

}  // namespace zel::graphics::dx
