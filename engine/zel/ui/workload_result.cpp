#include "engine/zel/ui/workload_result.hpp"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "engine/zel/ui/status_names.hpp"

namespace zel::ui {

const std::map<std::int32_t, std::string>& result_status_names() { return status_names; }

void add_time_series(workload_result& record, const std::string& name, const std::string& unit,
                     const std::vector<boost::posix_time::ptime>& time_points, const std::vector<float>& values) {
    time_series series;
    series.output_name = name;
    series.unit = unit;
    series.times.reserve(time_points.size());
    for (const auto& point : time_points) {
        const std::int64_t whole_ms = (point - record.local_start_time).total_microseconds() / 1000;
        series.times.push_back(static_cast<float>(whole_ms) * 0.001f);
    }
    series.values = values;
    record.time_series_list.push_back(std::move(series));
}

void set_present_display(workload_result& record, const std::string& display_identifier,
                         const std::string& display_name) {
    record.device_selections[workload_result::present_display] =
        device_selection{0, display_identifier, "PRESENT_DISPLAY", display_name};
}

}  // namespace zel::ui
