#pragma once
// The definition of type "image": turns source images of its definition's
// directory into DDS textures. Each output combines one to four sources
// (image files or constant values) channel by channel; a source pattern with
// capture groups drives one output per matching file, and its captures name
// the other sources and the target.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "converter/asset_definition.hpp"
#include "converter/dependency_set.hpp"
#include "converter/format_names.hpp"

namespace assetsmith {

class image_conversion : public asset_definition {
public:
    enum class action_kind { convert = 0, extract_cube = 1 };

    // `definition_file` is relative to `source_root`; `produced` (sorted)
    // holds the outputs that definitions scanned earlier already claim.
    image_conversion(const std::string& definition_file, const std::filesystem::path& source_root,
                     const YAML::Node& document, const std::vector<std::string>& produced);

    void run(const converter_settings& settings) override;
    bool up_to_date(const converter_settings& settings) override;
    std::vector<std::string> sources() override;
    std::vector<std::string> outputs() override;

private:
    // An entry is current when its files are and its output was encoded
    // with the quality asked for now.
    bool entry_up_to_date(const dependency_set& entry, const converter_settings& settings) const;
    void convert_entry(const dependency_set& entry, const converter_settings& settings) const;

    std::string relative_directory;
    std::filesystem::path directory;
    std::string definition_file;
    dependency_set definition_record;
    std::vector<dependency_set> entries;
    std::int32_t halve_count = 0;
    format_index target_format = 37;  // "r8g8b8a8_unorm"
    std::vector<std::int32_t> channel_counts;
    std::vector<float> constant_values;  // per source pattern; 0 for an image pattern
    std::array<int, 4> swizzle = {0, 1, 2, 3};
    bool linearize = false;
    action_kind action = action_kind::convert;
    // The pattern that drives the entries (0 without capture groups): entry
    // sources list it first, then the other patterns in their own order.
    std::size_t driving_index = 0;
};

}  // namespace assetsmith
