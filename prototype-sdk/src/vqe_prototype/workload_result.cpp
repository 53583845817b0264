#include "prototype-sdk/src/vqe_prototype/workload_result.hpp"

#include <ctime>
#include <fstream>

namespace {

constexpr std::uint64_t ticks_per_millisecond = 10'000;
constexpr std::uint64_t ticks_per_second = 10'000'000;

nlohmann::json time_object(std::uint64_t ticks) {
    const auto seconds = static_cast<std::time_t>(ticks / ticks_per_second);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return {{"msSinceEpoch", ticks / ticks_per_millisecond}, {"utcTime", text}};
}

const char* status_text(std::uint32_t code) {
    switch (code) {
        case 0: return "SUCCESS";
        case 2: return "CANCEL";
        // Only 0, 1 and 2 are set; anything else is still a failed run.
        default: return "ERROR";
    }
}

template <class value>
void put(nlohmann::json& object, const char* name, const std::optional<value>& member) {
    if (member) object[name] = *member;
}

void put_text(nlohmann::json& object, const char* name, const std::string& text) {
    if (!text.empty()) object[name] = text;
}

nlohmann::json device_object(const workload_result::device_selection& device) {
    return {{"outputType", "DEVICE_SELECTION"},
            {"deviceId", device.device_id},
            {"deviceType", device.device_type},
            {"deviceName", device.device_name}};
}

}  // namespace

workload_result workload_result::create() { return {}; }

void workload_result::set_end_time(std::uint64_t ticks) { end_time = ticks; }

void workload_result::set_status(std::uint32_t code, const std::string& detail_code, const std::string& message,
                                 const std::optional<std::string>& checksum) {
    run_status.code = code;
    run_status.detailed_message = message;
    run_status.detail_code = detail_code;
    if (checksum) run_status.checksum = *checksum;
}

void workload_result::set_error(const std::string& message) {
    run_status.code = 1;
    run_status.detailed_message = message;
}

void workload_result::add_time_series(const std::string& output_name, const std::string& unit,
                                      const std::vector<std::uint64_t>& steady_timestamps,
                                      const std::vector<float>& values) {
    time_series series{output_name, unit, {}, values};
    series.times.reserve(steady_timestamps.size());
    for (const std::uint64_t timestamp : steady_timestamps) {
        const auto since_start = static_cast<std::int64_t>(timestamp - static_cast<std::uint64_t>(start_steady));
        series.times.push_back(static_cast<float>(static_cast<double>(since_start) * 1e-9));
    }
    time_series_list.push_back(std::move(series));
}

namespace vqe_prototype {

nlohmann::json workload_result_to_json(const workload_result& result) {
    nlohmann::json document = nlohmann::json::object();
    if (result.end_time) document["endTime"] = time_object(*result.end_time);
    if (!result.events.empty()) {
        nlohmann::json events = nlohmann::json::array();
        for (const workload_result::run_event& e : result.events) {
            nlohmann::json object = {{"eventType", e.event_type}};
            put(object, "outputName", e.output_name);
            put(object, "msSinceStart", e.ms_since_start);
            put(object, "msEndTime", e.ms_end_time);
            put(object, "msStartTime", e.ms_start_time);
            put(object, "progressPercentage", e.progress_percentage);
            events.push_back(std::move(object));
        }
        document["events"] = std::move(events);
    }
    nlohmann::json outputs = nlohmann::json::array();
    for (const workload_result::typed_result& r : result.typed_results) {
        nlohmann::json object = {{"outputType", "TYPED_RESULT"}, {"resultType", r.result_type}, {"value", r.value}};
        put(object, "deviation", r.deviation);
        outputs.push_back(std::move(object));
    }
    for (const workload_result::event& e : result.event_outputs) {
        nlohmann::json object = {{"outputType", "EVENT"}, {"eventType", e.event_type}};
        put(object, "outputName", e.output_name);
        put(object, "msEndTime", e.ms_end_time);
        put(object, "msStartTime", e.ms_start_time);
        outputs.push_back(std::move(object));
    }
    for (const workload_result::time_series& s : result.time_series_list) {
        nlohmann::json object = {{"outputType", "TIME_SERIES"}, {"outputName", s.output_name}, {"unit", s.unit}};
        if (!s.times.empty()) object["times"] = s.times;
        if (!s.values.empty()) object["values"] = s.values;
        outputs.push_back(std::move(object));
    }
    outputs.push_back(device_object(result.rendering_device));
    outputs.push_back(device_object(result.present_device));
    document["outputs"] = std::move(outputs);
    if (!result.settings.is_null()) document["settings"] = result.settings;
    document["startTime"] = time_object(result.start_time);
    nlohmann::json status = {{"statusCode", status_text(result.run_status.code)}};
    put_text(status, "detailCode", result.run_status.detail_code);
    put_text(status, "detailedMessage", result.run_status.detailed_message);
    put_text(status, "checksum", result.run_status.checksum);
    document["status"] = std::move(status);
    document["workload"] = {{"name", result.name}, {"version", result.version}};
    return document;
}

std::uint64_t to_result_ticks(std::chrono::system_clock::time_point time) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count() / 100);
}

bool write_workload_result(const workload_result& result, const std::filesystem::path& path) {
    const std::string text =
        workload_result_to_json(result).dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.flush();
    return static_cast<bool>(file);
}

}  // namespace vqe_prototype
