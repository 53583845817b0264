#pragma once
// The definition of type "copy": copies the files of its definition's
// directory whose relative path matches a regular expression into the target
// tree, at the same relative place or under a name built from the captures.
#include <filesystem>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "converter/asset_definition.hpp"
#include "converter/dependency_set.hpp"

namespace assetsmith {

class copy_file : public asset_definition {
public:
    // `definition_file` is relative to `source_root`; `produced` (sorted)
    // holds the outputs that definitions scanned earlier already claim.
    copy_file(const std::string& definition_file, const std::filesystem::path& source_root,
              const YAML::Node& document, const std::vector<std::string>& produced);

    void run(const converter_settings& settings) override;
    bool up_to_date(const converter_settings& settings) override;
    std::vector<std::string> sources() override;
    std::vector<std::string> outputs() override;

private:
    dependency_set definition_record;
    std::vector<dependency_set> entries;
    std::string relative_directory;
    std::filesystem::path directory;
};

}  // namespace assetsmith
