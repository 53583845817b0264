#include "hostrun/workload_application.hpp"

#include "hostrun/placeholder_workload.hpp"

namespace hostrun {

std::shared_ptr<zel::ui::workload> workload_application::create_workload(zel::ui::settings_listener& listener) {
    return std::make_shared<placeholder_workload>(&listener);
}

}  // namespace hostrun
