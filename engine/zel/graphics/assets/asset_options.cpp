#include "engine/zel/graphics/assets/asset_options.hpp"

namespace zel::graphics::assets {

asset_options::asset_options(symbol_table& symbols)
    : parameters_(std::make_shared<parameter_node>()),
      test_id_source_(std::make_shared<basic_parameter_source<std::string>>("demo_high")) {
    parameters_->set_child(symbols.get("test_id"), std::make_shared<parameter_node>(test_id_source_));
}

}  // namespace zel::graphics::assets
