#include "hostrun/placeholder_workload.hpp"

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace hostrun {

void placeholder_workload::setup(const zel::ui::workload_settings& settings) {
    settings_ = settings;
    run_result_.workload_name = settings.workload_name;
    run_result_.workload_version.clear();
    run_result_.start_time = boost::posix_time::microsec_clock::universal_time();
    run_result_.local_start_time = boost::posix_time::microsec_clock::local_time();
    set_error(unavailable_message);
}

void placeholder_workload::work() {}

void placeholder_workload::set_error(const std::string& message) {
    run_result_.status.code = zel::ui::status_error;
    run_result_.status.detailed_message = message;
}

}  // namespace hostrun
