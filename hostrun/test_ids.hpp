#pragma once
// Names the workload shell gives its typed results: the identifier of each
// known test, and the CPU test's sections.
#include <array>
#include <map>
#include <string>
#include <utility>

namespace hostrun {

// Test name (as the settings give it) -> (identifier, known).
using test_id = std::pair<std::string, bool>;

inline const std::map<std::string, test_id> test_ids = {
    {"CorvathNvidiaDLSSOn", {"CORVATH_NVIDIA_DLSS_ON", true}},
    {"CorvathNvidiaDLSSOff", {"CORVATH_NVIDIA_DLSS_OFF", true}},
    {"QuilleryTestScene", {"QUILLERY_TEST_SCENE", true}},
};

// What any other test name maps to.
inline const test_id unknown_test_id = {"UNKNOWN", false};

inline const test_id& find_test_id(const std::string& test_name) {
    const auto it = test_ids.find(test_name);
    return it == test_ids.end() ? unknown_test_id : it->second;
}

struct cpu_section {
    std::string name;
    bool reported;
};

inline const std::array<cpu_section, 3> cpu_sections = {{
    {"CORVATH_CPU_SECTION0", false},
    {"CORVATH_CPU_SECTION1", false},
    {"CORVATH_CPU_SECTION2", true},
}};

}  // namespace hostrun
