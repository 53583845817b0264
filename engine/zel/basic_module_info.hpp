#pragma once
// A module as the loader describes it: path, name and address range, no
// symbols.
#include <boost/filesystem/path.hpp>

#include "engine/zel/module_info.hpp"

namespace zel::runtime_info {

class basic_module_info : public module_info {
public:
    // Describes the module holding the address. Throws the
    // runtime_info_exception of the module call that failed.
    explicit basic_module_info(std::uint64_t address);

    // start = end = the address, no name.
    symbol_info symbol_at(std::uint64_t address) const override;
    std::string name() const override { return name_; }
    std::uint64_t base_address() const override { return load_address_; }
    std::uint64_t end_address() const override { return end_address_; }

    const boost::filesystem::path& path() const { return path_; }

private:
    boost::filesystem::path path_;
    std::uint64_t load_address_ = 0;
    std::uint64_t end_address_ = 0;
    std::string name_;
};

}  // namespace zel::runtime_info
