// Feeds arbitrary bytes to the visibility content as a tome file, binds a
// small scene whose item ids the tome may or may not name, and gathers every
// object. Bad tomes must bind nothing; nothing may crash or overread.
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/graphics/rendering/tests/stub_geometry.hpp"
#include "engine/zel/graphics/rendering/visibility_culling_content.hpp"
#include "engine/zel/logging/log_registry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        zel::logging::log_registry::instance().set_enabled(false);
        return true;
    }();
    (void)quiet;

    using zel::graphics::rendering::geometry;
    using zel::graphics::rendering::testing::stub_geometry;
    using zel::graphics::rendering::item_node;
    item_node root("root");
    for (const char* name : {"a", "b", "c"}) {
        item_node& node = root.add_child(std::make_shared<item_node>(name));
        const std::shared_ptr<geometry> geometries[] = {std::make_shared<stub_geometry>(), std::make_shared<stub_geometry>()};
        node.set_item(std::make_shared<zel::graphics::rendering::item>(
            nullptr, geometries, 2, nullptr, nullptr, nullptr, nullptr,
            std::vector<std::shared_ptr<zel::graphics::rendering::decal>>{}, nullptr));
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
