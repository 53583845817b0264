#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/ui/json_file.hpp"
#include "engine/zel/ui/result_document.hpp"

namespace {

using boost::posix_time::microseconds;
using boost::posix_time::milliseconds;
using boost::posix_time::ptime;
using boost::posix_time::time_from_string;
using zel::ui::workload_result;

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path data_folder() { return std::filesystem::path(PROJECT_SOURCE_DIR) / "engine/zel/ui/tests/data"; }

Json::Value document_of(const workload_result& record) {
    Json::Value document;
    return zel::ui::write_result_document(record, document);
}

// A record that uses every part of the format.
workload_result full_record() {
    workload_result r;
    r.workload_name = "selvane_workload";
    r.workload_version = "1.2";
    r.start_time = time_from_string("2021-03-04 05:06:07.089");
    r.local_start_time = time_from_string("2021-03-04 07:06:07.089");
    r.end_time = time_from_string("2021-03-04 05:07:08.5");
    r.events.push_back({"LOADING", 10u, 1000u, 2500u, std::string("scene"), 50.0});
    r.events.push_back({"STARTED", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    r.typed_results.push_back({"fps", 59.940059940059939, 0.0125});
    r.typed_results.push_back({"score", 4321.0, std::nullopt});
    r.event_outputs.push_back({"SECTION", 100u, 200u, std::string("intro")});
    r.event_outputs.push_back({"MARK", std::nullopt, std::nullopt, std::nullopt});
    const ptime t0 = r.local_start_time;
    zel::ui::add_time_series(r, "fps", "fps", {t0 + milliseconds(16), t0 + microseconds(33999), t0 + milliseconds(1500)},
                             {62.5f, 58.8f, 60.0f});
    zel::ui::add_time_series(r, "empty", "ms", {}, {});
    r.device_selections[workload_result::rendering_adapter] =
        zel::ui::device_selection{0x1A2B, "", "RENDERING_ADAPTER", "Stand-in Adapter"};
    r.device_selections[workload_result::present_adapter] =
        zel::ui::device_selection{7, "7-text", "PRESENT_ADAPTER", "Stand-in Adapter"};
    zel::ui::set_present_display(r, "\\\\.\\DISPLAY1", "Stand-in Monitor");
    r.mode = zel::ui::display_mode{1920, 1080, 60000, 1001};
    r.status = {zel::ui::status_success, "OK", "", "YSYFqoABvrPVq/OC5IMeSVIB2U5IBmPrdik2IYiMeuPHqhtNxjyKDBOb1xcGY+kjU19nCjYmJ/EKVUsUcBTTuQ=="};
    return r;
}

TEST(ResultDocument, GoldenFileHoldsTheExactBytes) {
    zel::testing::temp_folder dir;
    const auto path = dir / "result.json";
    zel::ui::write_json_file(document_of(full_record()), path.string());
    EXPECT_EQ(slurp(path), slurp(data_folder() / "result_document.json"));
}

TEST(ResultDocument, FailedRunKeepsWhatWasRecorded) {
    workload_result r;
    r.workload_name = "w";
    r.start_time = time_from_string("2021-03-04 05:06:07.089");
    r.device_selections[workload_result::rendering_adapter] = zel::ui::device_selection{6699, "", "RENDERING_ADAPTER", "A"};
    r.status.code = zel::ui::status_error;
    r.status.detailed_message = "Unknown exception";
    const Json::Value d = document_of(r);
    EXPECT_EQ(d["status"]["statusCode"].asString(), "ERROR");
    EXPECT_EQ(d["status"]["detailedMessage"].asString(), "Unknown exception");
    EXPECT_TRUE(d["status"]["checksum"].isString());
    EXPECT_EQ(d["status"]["checksum"].asString(), "");
    EXPECT_FALSE(d.isMember("endTime"));
    EXPECT_FALSE(d.isMember("events"));
    ASSERT_EQ(d["outputs"].size(), 1u);
    EXPECT_EQ(d["outputs"][0u]["deviceId"], Json::Value(Json::UInt64(6699)));
}

TEST(ResultDocument, StatusNames) {
    const std::pair<std::int32_t, const char*> cases[] = {{0, "SUCCESS"}, {1, "ERROR"}, {2, "CANCEL"}, {3, ""}, {-1, ""}};
    for (const auto& [code, name] : cases) {
        workload_result r;
        r.status.code = code;
        EXPECT_EQ(document_of(r)["status"]["statusCode"].asString(), name) << code;
    }
}

TEST(ResultDocument, UnsetStartTimeAndEmptyRecord) {
    const Json::Value d = document_of(workload_result{});
    EXPECT_EQ(d["startTime"]["msSinceEpoch"].asUInt64(), 9223372036854775u);
    EXPECT_EQ(d["startTime"]["utcTime"].asString(), "not-a-date-time");
    EXPECT_FALSE(d.isMember("outputs"));
    EXPECT_EQ(d["workload"]["name"].asString(), "");
}

TEST(ResultDocument, TimeObjectUsesWholeMillisecondsAndSixFractionDigits) {
    workload_result r;
    r.start_time = time_from_string("2021-03-04 05:06:07.089");
    r.end_time = time_from_string("1970-01-01 00:00:01.0009");
    const Json::Value d = document_of(r);
    EXPECT_EQ(d["startTime"]["utcTime"].asString(), "2021-03-04T05:06:07.089000");
    EXPECT_EQ(d["startTime"]["msSinceEpoch"].asUInt64(), 1614834367089u);
    EXPECT_EQ(d["endTime"]["utcTime"].asString(), "1970-01-01T00:00:01.000900");
    EXPECT_EQ(d["endTime"]["msSinceEpoch"].asUInt64(), 1000u);
}

TEST(ResultDocument, FillingReplacesWhatTheValueHeld) {
    Json::Value document(Json::objectValue);
    document["stale"] = 1;
    zel::ui::write_result_document(workload_result{}, document);
    EXPECT_FALSE(document.isMember("stale"));
}

TEST(WorkloadResult, TimeSeriesTimesAreWholeMillisecondsAfterTheLocalStart) {
    workload_result r;
    r.local_start_time = time_from_string("2021-03-04 07:00:00");
    const ptime t0 = r.local_start_time;
    zel::ui::add_time_series(r, "fps", "fps", {t0 + microseconds(1999), t0 + milliseconds(2500)}, {1.0f});
    const auto& s = r.time_series_list.at(0);
    EXPECT_EQ(s.times, (std::vector<float>{0.001f, 2.5f}));
    EXPECT_EQ(s.values, (std::vector<float>{1.0f}));
}

TEST(WorkloadResult, CopyIsDeep) {
    const workload_result original = full_record();
    const auto copy = original.copy();
    copy->time_series_list[0].values[0] = -1.0f;
    copy->device_selections[2]->device_name = "other";
    EXPECT_EQ(original.time_series_list[0].values[0], 62.5f);
    EXPECT_EQ(original.device_selections[2]->device_name, "Stand-in Monitor");
    EXPECT_EQ(document_of(*full_record().copy()), document_of(original));
}

}  // namespace
