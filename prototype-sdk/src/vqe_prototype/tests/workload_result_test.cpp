#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "prototype-sdk/src/vqe_prototype/workload_result.hpp"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// 2021-03-04 05:06:07.890 UTC in 100-ns ticks.
constexpr std::uint64_t start_ticks = 16148343678900000ull;

workload_result named_result() {
    workload_result result = workload_result::create();
    result.name = "Mesh Shader Feature Test";
    result.version = "1.0.1.1";
    result.start_time = start_ticks;
    result.start_steady = 5'000'000'000;
    return result;
}

std::string document_text(const workload_result& result) { return vqe_prototype::workload_result_to_json(result).dump(4); }

TEST(WorkloadResult, ARunThatFailedBeforeTheLoop) {
    workload_result result = named_result();
    result.set_error("Unrecognized backend: metal2");
    result.set_end_time(start_ticks + 12'345'678);
    EXPECT_EQ(document_text(result), R"({
    "endTime": {
        "msSinceEpoch": 1614834369124,
        "utcTime": "2021-03-04T05:06:09"
    },
    "outputs": [
        {
            "deviceId": 0,
            "deviceName": "",
            "deviceType": "",
            "outputType": "DEVICE_SELECTION"
        },
        {
            "deviceId": 0,
            "deviceName": "",
            "deviceType": "",
            "outputType": "DEVICE_SELECTION"
        }
    ],
    "startTime": {
        "msSinceEpoch": 1614834367890,
        "utcTime": "2021-03-04T05:06:07"
    },
    "status": {
        "detailedMessage": "Unrecognized backend: metal2",
        "statusCode": "ERROR"
    },
    "workload": {
        "name": "Mesh Shader Feature Test",
        "version": "1.0.1.1"
    }
})");
}

TEST(WorkloadResult, AFinishedRunWithResultsSeriesAndDevices) {
    workload_result result = named_result();
    result.typed_results.push_back({"MS_ON_FPS", 143.5, std::nullopt});
    result.typed_results.push_back({"MS_OFF_FPS", 99.25, 0.5});
    result.event_outputs.push_back({"LOADING", 10, 20, std::string("scene")});
    result.add_time_series("FPS", "Hz", {5'500'000'000, 6'000'000'000, 4'750'000'000}, {60.0f, 59.5f, 61.0f});
    result.add_time_series("EMPTY", "ms", {}, {});
    result.rendering_device = {0x1234, "RENDERING_ADAPTER", "Stand-in Adapter"};
    result.present_device = {0, "PRESENT_ADAPTER", "headless"};
    result.events.push_back({"START", 0, std::nullopt, std::nullopt, std::nullopt, 12.5});
    result.settings = {{"backend", {{"api", "dx12"}}}};
    result.set_status(0, "", "", std::string("abc123"));

    const json document = vqe_prototype::workload_result_to_json(result);
    EXPECT_EQ(document["events"], json::parse(R"([{"eventType": "START", "msSinceStart": 0, "progressPercentage": 12.5}])"));
    EXPECT_EQ(document["outputs"], json::parse(R"([
        {"outputType": "TYPED_RESULT", "resultType": "MS_ON_FPS", "value": 143.5},
        {"outputType": "TYPED_RESULT", "resultType": "MS_OFF_FPS", "value": 99.25, "deviation": 0.5},
        {"outputType": "EVENT", "eventType": "LOADING", "msStartTime": 10, "msEndTime": 20, "outputName": "scene"},
        {"outputType": "TIME_SERIES", "outputName": "FPS", "unit": "Hz", "times": [0.5, 1.0, -0.25],
         "values": [60.0, 59.5, 61.0]},
        {"outputType": "TIME_SERIES", "outputName": "EMPTY", "unit": "ms"},
        {"outputType": "DEVICE_SELECTION", "deviceId": 4660, "deviceType": "RENDERING_ADAPTER",
         "deviceName": "Stand-in Adapter"},
        {"outputType": "DEVICE_SELECTION", "deviceId": 0, "deviceType": "PRESENT_ADAPTER", "deviceName": "headless"}
    ])"));
    EXPECT_EQ(document["settings"], result.settings);
    EXPECT_EQ(document["status"], json::parse(R"({"statusCode": "SUCCESS", "checksum": "abc123"})"));
    EXPECT_FALSE(document.contains("endTime"));
    // Times are floats widened, not rounded doubles.
    result.time_series_list.clear();
    result.add_time_series("T", "s", {5'100'000'000}, {1.0f});
    EXPECT_EQ(vqe_prototype::workload_result_to_json(result)["outputs"][3]["times"][0].get<double>(),
              static_cast<double>(0.1f));
}

TEST(WorkloadResult, StatusCodesAndTheirTexts) {
    struct status_case {
        std::uint32_t code;
        std::string detail_code;
        std::string message;
        json expected;
    };
    const status_case cases[] = {
        {2, "", "", {{"statusCode", "CANCEL"}}},
        {1, "E42", "No required feature support!",
         {{"statusCode", "ERROR"}, {"detailCode", "E42"}, {"detailedMessage", "No required feature support!"}}},
        {0, "", "", {{"statusCode", "SUCCESS"}}},
    };
    for (const status_case& c : cases) {
        workload_result result = named_result();
        result.set_error("earlier failure");
        result.set_status(c.code, c.detail_code, c.message);
        EXPECT_EQ(vqe_prototype::workload_result_to_json(result)["status"], c.expected) << c.code;
        EXPECT_FALSE(vqe_prototype::workload_result_to_json(result).contains("events"));
    }
}

TEST(WorkloadResult, TimeObjectsDropTheFractionOnlyFromTheCalendarTime) {
    const auto start = std::chrono::system_clock::time_point(std::chrono::milliseconds(1614834367890));
    EXPECT_EQ(vqe_prototype::to_result_ticks(start), start_ticks);
    const json document = vqe_prototype::workload_result_to_json(named_result());
    EXPECT_EQ(document["startTime"], json::parse(R"({"msSinceEpoch": 1614834367890, "utcTime": "2021-03-04T05:06:07"})"));
}

TEST(WorkloadResult, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    workload_result result = named_result();
    // An exception text from the system, in a legacy code page.
    result.set_error("Datei nicht gefunden: C:\\D\xfcsseldorf\\x.dds");
    result.rendering_device.device_name = "Adapter \xc3";
    const fs::path path = fs::temp_directory_path() / ("vqe_result_" + std::to_string(::getpid()) + ".json");
    ASSERT_TRUE(vqe_prototype::write_workload_result(result, path));
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    fs::remove(path);
    const json written = json::parse(text.str());
    EXPECT_EQ(written["status"]["detailedMessage"], "Datei nicht gefunden: C:\\D\xef\xbf\xbdsseldorf\\x.dds");
    EXPECT_EQ(written["outputs"][0]["deviceName"], "Adapter \xef\xbf\xbd");
    // Indented by four spaces.
    EXPECT_EQ(text.str().substr(0, 21), "{\n    \"outputs\": [\n  ");
}

TEST(WorkloadResult, AFileThatCannotBeWrittenIsReported) {
    EXPECT_FALSE(vqe_prototype::write_workload_result(named_result(), "/proc/self/result.json"));
    EXPECT_FALSE(vqe_prototype::write_workload_result(named_result(), fs::temp_directory_path() / "no/such/folder.json"));
}

}  // namespace
