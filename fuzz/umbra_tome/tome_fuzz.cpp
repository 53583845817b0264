// Feeds arbitrary bytes to the visibility content as a tome file, binds a
// small scene whose item ids the tome may or may not name, and gathers every
// object. Bad tomes must bind nothing; nothing may crash or overread.
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/zel/graphics/rendering/visibility_culling_content.hpp"
#include "engine/zel/logging/log_registry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        zel::logging::log_registry::instance().set_enabled(false);
        return true;
    }();
    (void)quiet;

    using zel::graphics::rendering::geometry;
    using zel::graphics::rendering::item_node;
    item_node root("root");
    for (const char* name : {"a", "b", "c"}) {
        item_node& item = root.add_child(std::make_shared<item_node>(name));
        item.add_geometry(std::make_shared<geometry>());
        item.add_geometry(std::make_shared<geometry>());
    }

    const auto content = zel::umbra::visibility_culling_content::create(data, size);
    content->bind_scene(root);
    std::vector<std::uint32_t> visible(content->object_count() + 1);
    std::iota(visible.begin(), visible.end(), 0u);
    std::vector<geometry*> out;
    content->gather_geometries(visible.size(), visible.data(), out);
    content->gather_secondary_geometries(visible.size(), visible.data(), out);
    root.children()[0]->set_enabled(false);
    return 0;
}
