#pragma once
// The record of one run that ends up as the result document the host reads:
// which workload ran, when, how it ended, its results, time series and the
// adapters it used.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct workload_result {
    struct typed_result {
        std::string result_type;
        double value = 0;
        std::optional<double> deviation;
    };
    struct event {
        std::string event_type;
        std::optional<std::uint64_t> ms_start_time;
        std::optional<std::uint64_t> ms_end_time;
        std::optional<std::string> output_name;
    };
    struct run_event {
        std::string event_type;
        std::optional<std::uint64_t> ms_since_start;
        std::optional<std::uint64_t> ms_start_time;
        std::optional<std::uint64_t> ms_end_time;
        std::optional<std::string> output_name;
        std::optional<double> progress_percentage;
    };
    struct time_series {
        std::string output_name;
        std::string unit;
        std::vector<float> times;  // seconds since start_steady
        std::vector<float> values;
    };
    struct device_selection {
        std::uint64_t device_id = 0;
        std::string device_type;
        std::string device_name;
    };
    // Codes: 0 SUCCESS, 1 ERROR, 2 CANCEL. Empty texts are left out.
    struct status {
        std::uint32_t code = 0;
        std::string detail_code;
        std::string detailed_message;
        std::string checksum;
    };

    std::string name;
    std::string version;
    std::uint64_t start_time = 0;  // 100-ns ticks since 1970-01-01 00:00:00 UTC
    std::int64_t start_steady = 0;  // steady clock, ns, at the same moment
    std::optional<std::uint64_t> end_time;
    std::vector<run_event> events;
    std::vector<typed_result> typed_results;
    std::vector<event> event_outputs;
    std::vector<time_series> time_series_list;
    device_selection rendering_device;
    device_selection present_device;
    nlohmann::json settings;  // null unless a test stores its settings
    status run_status;

    static workload_result create();

    void set_end_time(std::uint64_t ticks);
    void set_status(std::uint32_t code, const std::string& detail_code, const std::string& message,
                    const std::optional<std::string>& checksum = std::nullopt);
    void set_error(const std::string& message);
    // Times are (timestamp - start_steady) seconds as floats.
    void add_time_series(const std::string& output_name, const std::string& unit,
                         const std::vector<std::uint64_t>& steady_timestamps, const std::vector<float>& values);
};

namespace vqe_prototype {

// The result document; every object's members sorted by name.
nlohmann::json workload_result_to_json(const workload_result& result);

// The record's system-clock time in the record's ticks.
std::uint64_t to_result_ticks(std::chrono::system_clock::time_point time);

// Writes the document indented by 4 spaces; text that is not UTF-8 (an
// exception's message, an adapter name) is written with U+FFFD in place of
// each invalid byte, so the document is always written. False when the file
// could not be written completely.
bool write_workload_result(const workload_result& result, const std::filesystem::path& path);

}  // namespace vqe_prototype
