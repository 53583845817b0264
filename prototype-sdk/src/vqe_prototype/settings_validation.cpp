#include "prototype-sdk/src/vqe_prototype/settings_validation.hpp"

#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

namespace vqe_prototype {

validation_result validate_settings(const nlohmann::json& settings, const nlohmann::json& schema) {
    valijson::Schema parsed_schema;
    valijson::SchemaParser parser(valijson::SchemaParser::kDraft4);
    const valijson::adapters::NlohmannJsonAdapter schema_adapter(schema);
    // No fetch function: a remote reference is refused, never fetched.
    parser.populateSchema(schema_adapter, parsed_schema);

    valijson::Validator validator(valijson::Validator::kStrongTypes);
    valijson::ValidationResults results;
    const valijson::adapters::NlohmannJsonAdapter settings_adapter(settings);
    if (validator.validate(parsed_schema, settings_adapter, &results)) return {true, {}};

    std::string report = "Settings validation failed. Errors:\n";
    valijson::ValidationResults::Error error;
    while (results.popError(error)) {
        report += error.description;
        report += "\nContext: ";
        for (std::size_t i = 0; i < error.context.size(); ++i) {
            if (i > 0) report += ", ";
            report += error.context[i];
        }
        report += "\n\n";
    }
    return {false, report};
}

}  // namespace vqe_prototype
