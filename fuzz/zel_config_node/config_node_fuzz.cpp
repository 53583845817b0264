// Parses arbitrary bytes as a config-node text. Includes resolve against a
// folder that holds nothing and loose files are off, so the run never reads
// the machine's files. Every failure must be an engine exception, never a
// crash, a stack overflow or a runaway expansion.
#include <cstdint>
#include <map>
#include <string>

#include "engine/zel/archive.hpp"
#include "engine/zel/config_node.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zel::allow_loose_files = false;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        zel::config_node root;
        std::map<std::string, std::string> macros{{"PRESET", "value"}};
        root.parse(text, "/fuzz/timeline.cfg", macros);
        for (const zel::config_node& child : root.children) (void)child.position();
    } catch (const zel::exceptions::contextual_exception& e) {
        (void)e.what();
    }
    return 0;
}
