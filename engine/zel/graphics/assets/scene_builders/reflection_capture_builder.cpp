#include "engine/zel/graphics/assets/scene_builders/reflection_capture_builder.hpp"

#include <cmath>
#include <string>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/graphics/rendering/item.hpp"

namespace zel::graphics::assets {

reflection_capture_builder::reflection_capture_builder(zel::globals& services, symbol_table& symbols)
    : services_(services),
      symbols_(symbols),
      settings_(symbols.get("zel_reflection_cube_settings")),
      is_box_(symbols.get("zel_reflection_is_box")),
      radius_(symbols.get("zel_reflection_radius")),
      resolution_(symbols.get("resolution")) {}

std::vector<reflection_capture_record> reflection_capture_builder::make_records(
    const std::vector<rendering::item*>& captures) {
    std::vector<reflection_capture_record> records;
    records.reserve(captures.size());
    for (std::size_t i = 0; i < captures.size(); ++i) {
        rendering::item* item = captures[i];
        const parameter_node& node = *item->parameters;
        const auto settings = node.find(settings_);
        if (!settings) throw exceptions::any_error("Incorrect (old) reflection capture parameters!");
        reflection_capture_record record;
        record.item = item;
        record.settings = settings.get();
        record.is_box = node.value<bool>(is_box_, 0.0f, symbols_);
        const int exponent = settings->value<int>(resolution_, 0.0f, symbols_);
        // 2^31 and beyond overflow the record's resolution; a negative
        // exponent truncates to no texels at all.
        if (exponent < 0 || exponent > max_resolution_exponent)
            throw exceptions::any_error("Reflection capture resolution " + std::to_string(exponent) +
                                        " is outside 0 to " + std::to_string(max_resolution_exponent) + ".");
        record.resolution = static_cast<std::int32_t>(std::pow(2.0f, static_cast<float>(exponent)));
        record.radius = node.value<float>(radius_, 0.0f, symbols_);
        record.index = static_cast<std::uint32_t>(i);
        records.push_back(record);
    }
    return records;
}

void reflection_capture_builder::build(const std::vector<rendering::item*>& captures,
                                       environment_reflection_holder& holder) {
    auto records = make_records(captures);
    holder.replace(services_, std::move(records));
}

}  // namespace zel::graphics::assets
