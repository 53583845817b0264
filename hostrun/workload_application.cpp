#include "hostrun/workload_application.hpp"

#include "hostrun/tolvi_workload.hpp"

namespace hostrun {

std::shared_ptr<zel::ui::workload> workload_application::create_workload(zel::ui::settings_listener&) {
    return std::make_shared<tolvi_workload>();
}

}  // namespace hostrun
