#include "engine_d3d11/content/result_document.hpp"

#include <cstdio>

#include "engine_d3d11/content/frame_time_history.hpp"
#include "engine_d3d11/content/result_checksum.hpp"

namespace content {

const char* const zero_fps_result_document =
    "<workload_result>\n"
    "    <primary_result unit=\"FPS\">0</primary_result>\n"
    "</workload_result>";

std::string fps_text(double fps) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*lg", 17, fps);
    return text;
}

std::string deviation_text(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", 9, static_cast<double>(value));
    return text;
}

float elapsed_seconds(std::int64_t start, std::int64_t end) {
    return static_cast<float>(static_cast<std::uint32_t>(end - start)) * 0.001f;
}

float time_deviation(std::int64_t a_start, std::int64_t a_end, std::int64_t b_start, std::int64_t b_end) {
    return elapsed_seconds(a_start, a_end) / elapsed_seconds(b_start, b_end);
}

double result_fps(float fixed_timestep_rate, const frame_time_history& history, std::int64_t skip_begin_ms,
                  std::int64_t skip_end_ms, std::uint64_t frames_counted, float seconds_a) {
    if (fixed_timestep_rate <= 0.0f) return static_cast<double>(history.trimmed_rate(skip_begin_ms, skip_end_ms));
    return static_cast<double>(frames_counted) / static_cast<double>(seconds_a);
}

std::string success_result_document(const std::string& fps, const std::string& deviation,
                                     const std::string& checksum, const std::string& monitoring) {
    return "<workload_result>\n    <primary_result unit=\"FPS\">" + fps +
           "</primary_result>\n    <time_deviation unit=\"\">" + deviation +
           "</time_deviation>\n    <checksum>" + checksum + "</checksum>\n" + monitoring + "</workload_result>";
}

workload_result_record success_result(double fps, float deviation, const std::string& monitoring) {
    const std::string deviation_value = deviation_text(deviation);
    const std::string fps_value = fps_text(fps);
    const std::string checksum = sign_result_values(fps_value + " " + deviation_value);
    workload_result_record record;
    record.text = success_result_document(fps_value, deviation_value, checksum, monitoring);
    record.failed = false;
    return record;
}

}  // namespace content
