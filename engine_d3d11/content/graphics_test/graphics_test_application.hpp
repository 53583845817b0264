#pragma once
// The application of legacyrun: serves one graphics test workload and owns
// the symbol table every Direct3D 11 object of the run shares.
#include <memory>
#include <string>
#include <vector>

#include "engine_d3d11/content/application.hpp"
#include "engine_d3d11/core/symbol_table.hpp"

namespace content::graphics_test {

class graphics_test_application : public application {
public:
    // `arguments` are the command-line words after the program path; an
    // option the parser rejects leaves as an exception.
    explicit graphics_test_application(const std::vector<std::string>& arguments);
    ~graphics_test_application() override;

    std::shared_ptr<workload> create_workload(settings_listener& listener) override;

private:
    std::unique_ptr<zel::symbol_table> symbols_;
};

}  // namespace content::graphics_test
