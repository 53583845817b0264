#pragma once
// A module described by its linker map file: the loader's description plus
// the public symbols of the map, relocated to where the module is actually
// loaded. Only positions and addresses are kept; a symbol's name is read
// from the file the first time a trace asks for it.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "engine/zel/basic_module_info.hpp"

namespace zel::runtime_info {

class map_file : public module_info {
public:
    struct entry {
        std::uint64_t line_offset = 0;  // file position of the symbol's line
        std::uint64_t start = 0;
        std::uint64_t end = 0;
    };

    // An empty symbol table for the module.
    explicit map_file(std::shared_ptr<basic_module_info> module);

    // The covering symbol, or {address, address, ""} when there is none.
    symbol_info symbol_at(std::uint64_t address) const override;
    std::string name() const override { return module_->name(); }
    std::uint64_t base_address() const override { return module_->base_address(); }
    std::uint64_t end_address() const override { return module_->end_address(); }

    // "<stem>.map" beside the module, else in the initial working folder.
    boost::filesystem::path map_path() const;

    // Scans the map file for its preferred load address and the addresses
    // of its public symbols. Throws native_file_error when it cannot be read.
    void read_symbols(const boost::filesystem::path& path);
    // Moves every symbol by actual − preferred.
    void apply_fixup(std::uint64_t preferred, std::uint64_t actual);
    // Sorts the symbols and gives each the range up to the next address;
    // symbols of no length (and the last one) are dropped.
    void keep_sized_symbols();

    std::uint64_t preferred_load_address() const { return preferred_load_address_; }
    const std::vector<entry>& symbols() const { return symbols_; }

private:
    std::string symbol_name(std::uint64_t line_offset) const;

    std::vector<entry> symbols_;
    std::shared_ptr<basic_module_info> module_;
    std::uint64_t preferred_load_address_ = 0;
    boost::filesystem::path path_;  // the map the symbols came from

    // Names are read lazily; traces may come from several threads.
    mutable std::mutex names_mutex_;
    mutable std::map<std::uint64_t, std::string> name_cache_;
};

// The map file path rule: `module_path`'s folder joined with its stem and
// ".map" when that file exists, else that name in `initial_folder`.
boost::filesystem::path map_path_for(const boost::filesystem::path& module_path,
                                     const boost::filesystem::path& initial_folder);

}  // namespace zel::runtime_info
