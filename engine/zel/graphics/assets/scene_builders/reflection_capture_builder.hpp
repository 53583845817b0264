#pragma once
// Turns the scene's reflection-capture items into the records the
// environment reflection renderer is built from: each item's cube settings,
// radius, box flag, cube resolution (2 to the power of the settings'
// "resolution") and its position in the capture list.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/zel/globals.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics {
class parameter_node;
}
namespace zel::graphics::rendering {
class item;
}

namespace zel::graphics::assets {

struct reflection_capture_record {
    rendering::item* item = nullptr;
    parameter_node* settings = nullptr;
    float radius = 0.0f;
    std::int32_t resolution = 1;
    std::uint32_t index = 0;
    bool is_box = false;
};

// What holds the scene's environment reflection renderer: replaces it with
// one built from the globals and the records (also when there are none),
// destroying the previous one.
class environment_reflection_holder {
public:
    virtual ~environment_reflection_holder() = default;
    virtual void replace(zel::globals& services, std::vector<reflection_capture_record> records) = 0;
};

class reflection_capture_builder {
public:
    // The largest "resolution" exponent: 2 to the 31st no longer fits the
    // record's resolution.
    static constexpr std::int32_t max_resolution_exponent = 30;

    reflection_capture_builder(zel::globals& services, symbol_table& symbols);

    // Every record is made before the holder is touched, so a failing item
    // leaves the held renderer as it was. An item without
    // "zel_reflection_cube_settings" throws exceptions::any_error "Incorrect
    // (old) reflection capture parameters!"; a missing
    // "zel_reflection_is_box", "zel_reflection_radius" or "resolution"
    // throws parameter_not_found naming it; a "resolution" outside 0 to 30
    // throws exceptions::any_error.
    void build(const std::vector<rendering::item*>& captures, environment_reflection_holder& holder);

    // The records alone, with the same failures.
    std::vector<reflection_capture_record> make_records(const std::vector<rendering::item*>& captures);

private:
    zel::globals& services_;
    symbol_table& symbols_;
    symbol settings_, is_box_, radius_, resolution_;
};

}  // namespace zel::graphics::assets
