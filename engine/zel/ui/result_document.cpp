#include "engine/zel/ui/result_document.hpp"

#include <cstdio>
#include <limits>

#include <boost/date_time/posix_time/posix_time.hpp>

namespace zel::ui {
namespace {

Json::Value time_object(const boost::posix_time::ptime& time) {
    static const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
    // An unset time writes the largest count, as the host has always read it.
    const std::int64_t us = time.is_special() ? std::numeric_limits<std::int64_t>::max()
                                              : (time - epoch).total_microseconds();
    Json::Value object(Json::objectValue);
    object["msSinceEpoch"] = Json::UInt64(static_cast<std::uint64_t>(us / 1000));
    object["utcTime"] = format_utc_time(time);
    return object;
}

Json::Value float_array(const std::vector<float>& list) {
    Json::Value array(Json::arrayValue);
    for (float v : list) array.append(static_cast<double>(v));
    return array;
}

Json::Value int_pair(std::int32_t a, std::int32_t b) {
    Json::Value array(Json::arrayValue);
    array.append(a);
    array.append(b);
    return array;
}

Json::Value event_object(const result_event& e) {
    Json::Value object(Json::objectValue);
    object["eventType"] = e.event_type;
    if (e.output_name) object["outputName"] = *e.output_name;
    if (e.ms_since_start) object["msSinceStart"] = Json::UInt64(*e.ms_since_start);
    if (e.ms_end_time) object["msEndTime"] = Json::UInt64(*e.ms_end_time);
    if (e.ms_start_time) object["msStartTime"] = Json::UInt64(*e.ms_start_time);
    if (e.progress_percentage) object["progressPercentage"] = *e.progress_percentage;
    return object;
}

void append_outputs(const workload_result& record, Json::Value& outputs) {
    for (const auto& r : record.typed_results) {
        Json::Value o(Json::objectValue);
        o["outputType"] = "TYPED_RESULT";
        o["resultType"] = r.result_type;
        o["value"] = r.value;
        if (r.deviation) o["deviation"] = *r.deviation;
        outputs.append(o);
    }
    for (const auto& e : record.event_outputs) {
        Json::Value o(Json::objectValue);
        o["outputType"] = "EVENT";
        o["eventType"] = e.event_type;
        if (e.output_name) o["outputName"] = *e.output_name;
        if (e.ms_end_time) o["msEndTime"] = Json::UInt64(*e.ms_end_time);
        if (e.ms_start_time) o["msStartTime"] = Json::UInt64(*e.ms_start_time);
        outputs.append(o);
    }
    for (const auto& s : record.time_series_list) {
        Json::Value o(Json::objectValue);
        o["outputType"] = "TIME_SERIES";
        o["outputName"] = s.output_name;
        o["unit"] = s.unit;
        if (!s.times.empty()) o["times"] = float_array(s.times);
        if (!s.values.empty()) o["values"] = float_array(s.values);
        outputs.append(o);
    }
    for (const auto& selection : record.device_selections) {
        if (!selection) continue;
        Json::Value o(Json::objectValue);
        o["outputType"] = "DEVICE_SELECTION";
        if (!selection->device_id_text.empty())
            o["deviceId"] = selection->device_id_text;
        else
            o["deviceId"] = Json::UInt64(selection->device_id);
        o["deviceType"] = selection->device_type;
        o["deviceName"] = selection->device_name;
        outputs.append(o);
    }
    if (record.mode) {
        Json::Value o(Json::objectValue);
        o["outputType"] = "DISPLAY_MODE";
        o["swapchainResolution"] = int_pair(record.mode->width, record.mode->height);
        o["refreshRate"] = int_pair(record.mode->refresh_numerator, record.mode->refresh_denominator);
        outputs.append(o);
    }
}

}  // namespace

std::string format_utc_time(const boost::posix_time::ptime& time) {
    if (time.is_special()) return "not-a-date-time";
    // Written by hand: the library drops the fraction when it is zero, and
    // the host expects six digits always.
    const auto date = time.date();
    const auto t = time.time_of_day();
    const auto micro = t.total_microseconds() % 1000000;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06lld", static_cast<int>(date.year()),
                  static_cast<int>(date.month()), static_cast<int>(date.day()), static_cast<int>(t.hours()),
                  static_cast<int>(t.minutes()), static_cast<int>(t.seconds()), static_cast<long long>(micro));
    return text;
}

Json::Value& write_result_document(const workload_result& record, Json::Value& document) {
    document = Json::Value(Json::objectValue);

    Json::Value workload(Json::objectValue);
    workload["name"] = record.workload_name;
    workload["version"] = record.workload_version;
    document["workload"] = workload;
    document["startTime"] = time_object(record.start_time);
    if (record.end_time) document["endTime"] = time_object(*record.end_time);

    Json::Value status(Json::objectValue);
    const auto& names = result_status_names();
    const auto name = names.find(record.status.code);
    status["statusCode"] = name != names.end() ? name->second : std::string();
    status["detailCode"] = record.status.detail_code;
    status["detailedMessage"] = record.status.detailed_message;
    status["checksum"] = record.status.checksum;
    document["status"] = status;

    if (!record.events.empty()) {
        Json::Value events(Json::arrayValue);
        for (const auto& e : record.events) events.append(event_object(e));
        document["events"] = events;
    }

    Json::Value outputs(Json::arrayValue);
    append_outputs(record, outputs);
    if (!outputs.empty()) document["outputs"] = outputs;
    return document;
}

}  // namespace zel::ui
