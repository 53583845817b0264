#pragma once
// The record of one run that the workload and its content fill and the
// shell turns into the result document for the host.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>

namespace zel::ui {

struct result_event {
    std::string event_type;
    std::optional<std::uint64_t> ms_since_start;
    std::optional<std::uint64_t> ms_start_time;
    std::optional<std::uint64_t> ms_end_time;
    std::optional<std::string> output_name;
    std::optional<double> progress_percentage;
};

struct typed_result {
    std::string result_type;
    double value = 0.0;
    std::optional<double> deviation;
};

struct event_output {
    std::string event_type;
    std::optional<std::uint64_t> ms_start_time;
    std::optional<std::uint64_t> ms_end_time;
    std::optional<std::string> output_name;
};

struct time_series {
    std::string output_name;
    std::string unit;
    std::vector<float> times;  // seconds since the local start time
    std::vector<float> values;
};

struct device_selection {
    std::uint64_t device_id = 0;
    std::string device_id_text;
    std::string device_type;
    std::string device_name;
};

struct display_mode {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t refresh_numerator = 0;
    std::int32_t refresh_denominator = 0;
};

enum result_status_code : std::int32_t { status_success = 0, status_error = 1, status_aborted = 2 };

struct result_status {
    std::int32_t code = status_success;
    std::string detail_code;
    std::string detailed_message;
    std::string checksum;
};

struct workload_result {
    enum device_slot : std::size_t { rendering_adapter = 0, present_adapter = 1, present_display = 2 };

    std::string workload_name;
    std::string workload_version;
    // UTC; not-a-date-time until set-up records it.
    boost::posix_time::ptime start_time;
    // The same instant as local time: the base of time series, never written.
    boost::posix_time::ptime local_start_time;
    std::optional<boost::posix_time::ptime> end_time;
    std::vector<result_event> events;
    std::vector<typed_result> typed_results;
    std::vector<event_output> event_outputs;
    std::vector<time_series> time_series_list;
    std::array<std::optional<device_selection>, 3> device_selections;
    std::optional<display_mode> mode;
    result_status status;

    // Every member is a value, so the copy is deep.
    std::unique_ptr<workload_result> copy() const { return std::make_unique<workload_result>(*this); }
};

// Status code -> "SUCCESS", "ERROR", "CANCEL".
const std::map<std::int32_t, std::string>& result_status_names();

// Appends a series whose times are each point's whole milliseconds after
// the local start time, in seconds; times and values keep their own lengths.
void add_time_series(workload_result& record, const std::string& name, const std::string& unit,
                     const std::vector<boost::posix_time::ptime>& time_points, const std::vector<float>& values);

// Sets the present-display selection (device id 0, type "PRESENT_DISPLAY").
void set_present_display(workload_result& record, const std::string& display_identifier,
                         const std::string& display_name);

}  // namespace zel::ui
