#pragma once
// The common interface of the definition kinds read from ".assetdef" files.
#include <string>
#include <vector>

#include "converter/converter_settings.hpp"

namespace assetsmith {

class asset_definition {
public:
    virtual ~asset_definition() = default;

    // Brings this definition's outputs up to date.
    virtual void run(const converter_settings& settings) = 0;
    // True when the definition file and every entry are up to date.
    virtual bool up_to_date(const converter_settings& settings) = 0;
    // Source paths, relative to the source root.
    virtual std::vector<std::string> sources() = 0;
    // The one target of each entry, in entry order, relative to the target root.
    virtual std::vector<std::string> outputs() = 0;
};

}  // namespace assetsmith
