#pragma once
// The converter object: the definitions read from every ".assetdef" file
// under the source root, and the convert pass that removes stale target files
// and brings every definition's outputs up to date.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "converter/asset_definition.hpp"
#include "converter/converter_settings.hpp"

namespace assetsmith {

class walk_ancestry;

class asset_converter {
public:
    // Checks the roots and reads every definition under the source root.
    // Failures are exceptions; nothing is written or removed.
    explicit asset_converter(converter_settings settings);

    // Removes every file under the target root that no definition produces
    // (directories stay), then runs every definition in scan order. Each pass
    // starts over from the files on disk.
    void convert();

    const converter_settings& settings() const { return settings_; }
    const std::vector<std::unique_ptr<asset_definition>>& definitions() const { return definitions_; }

private:
    void scan(const std::filesystem::path& directory, const std::filesystem::path& resolved,
              const std::string& prefix, std::vector<std::string>& produced, walk_ancestry& ancestry);
    void read_definition_file(const std::filesystem::path& file, const std::string& relative,
                              const std::vector<std::string>& produced, std::vector<std::string>& local_outputs);

    converter_settings settings_;
    std::filesystem::path resolved_source_root_;
    std::vector<std::unique_ptr<asset_definition>> definitions_;
};

}  // namespace assetsmith
