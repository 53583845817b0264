#pragma once
// Parameters handed to texture loading: a root node whose one child,
// "test_id", shows the current test id (per-test texture variants are chosen
// by it).
#include <memory>
#include <string>

#include "engine/zel/graphics/basic_parameter_source.hpp"
#include "engine/zel/graphics/parameter_node.hpp"
#include "engine/zel/symbol_table.hpp"

namespace zel::graphics::assets {

class asset_options {
public:
    // The test id starts as "demo_high".
    explicit asset_options(symbol_table& symbols);

    const std::shared_ptr<parameter_node>& parameters() const { return parameters_; }
    // The timeline test sets the test id here before content loads.
    const std::shared_ptr<basic_parameter_source<std::string>>& test_id_source() const { return test_id_source_; }

private:
    std::shared_ptr<parameter_node> parameters_;
    std::shared_ptr<basic_parameter_source<std::string>> test_id_source_;
};

}  // namespace zel::graphics::assets
