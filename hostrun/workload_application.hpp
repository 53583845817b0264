#pragma once
// The program's application: the shell of the engine with this program's
// workload.
#include "engine/zel/ui/application.hpp"

namespace hostrun {

class workload_application : public zel::ui::application {
public:
    using zel::ui::application::application;

    std::shared_ptr<zel::ui::workload> create_workload(zel::ui::settings_listener& listener) override;
};

}  // namespace hostrun
