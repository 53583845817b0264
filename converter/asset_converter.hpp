#pragma once
// The converter object: the definitions read from every ".assetdef" file
// under the source root, and the convert pass that removes stale target files
// and brings every definition's outputs up to date.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "converter/asset_definition.hpp"
#include "converter/converter_settings.hpp"

namespace assetsmith {

class walk_ancestry;

// Where the converter's notes go, one line each (without a line break).
using converter_log = std::function<void(const std::string&)>;

// Writes "assetsmith: " and the line to standard error.
void log_to_standard_error(const std::string& line);

class asset_converter {
public:
    // Checks the roots and reads every definition under the source root.
    // Failures are exceptions; nothing is written or removed.
    explicit asset_converter(converter_settings settings, converter_log log = log_to_standard_error);

    // Removes every file under the target root that no definition produces
    // and that the record of outputs says the converter wrote; other files
    // are left in place and named in the log (directories always stay). Then
    // records the outputs and runs every definition in scan order. Each pass
    // starts over from the files on disk.
    void convert();

    const converter_settings& settings() const { return settings_; }
    const std::vector<std::unique_ptr<asset_definition>>& definitions() const { return definitions_; }

private:
    void scan(const std::filesystem::path& directory, const std::filesystem::path& resolved,
              const std::string& prefix, std::vector<std::string>& produced, walk_ancestry& ancestry);
    void read_definition_file(const std::filesystem::path& file, const std::string& relative,
                              const std::vector<std::string>& produced, std::vector<std::string>& local_outputs);

    void remove_stale_files(const std::vector<std::string>& outputs);

    converter_settings settings_;
    converter_log log_;
    std::filesystem::path resolved_source_root_;
    std::vector<std::unique_ptr<asset_definition>> definitions_;
};

}  // namespace assetsmith
