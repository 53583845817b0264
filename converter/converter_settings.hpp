#pragma once
// What every definition receives when it runs: the two roots exactly as the
// host passed them, and the encoding quality.
#include <cstdint>
#include <string>

namespace assetsmith {

struct converter_settings {
    std::string source_root;
    std::string target_root;
    std::int32_t quality = 0;
};

}  // namespace assetsmith
