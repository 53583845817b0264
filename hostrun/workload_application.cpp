#include "hostrun/workload_application.hpp"

#include "hostrun/tolvi_workload.hpp"

namespace hostrun {

std::shared_ptr<zel::ui::workload> workload_application::create_workload(zel::ui::settings_listener& listener) {
    auto made = std::make_shared<tolvi_workload>();
    // The workload tells the application's file system where the settings
    // put the content; the application outlives it.
    made->set_listener(&listener);
    return made;
}

}  // namespace hostrun
