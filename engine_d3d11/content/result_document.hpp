#pragma once
// The result document of a run: the score (frames per second), the time
// deviation between two independent clocks, the checksum over both and the
// monitoring samples; or the zero-FPS document of a run that was cancelled
// or stopped by a window event.
#include <cstdint>
#include <string>

#include "engine_d3d11/content/workload_result_record.hpp"

namespace content {

class frame_time_history;

// The document of a run that was cancelled or stopped (86 characters).
extern const char* const zero_fps_result_document;

// 17 significant digits, as "%.17lg"; NaN and infinities as printf spells them.
std::string fps_text(double fps);
// A single-precision value with 9 significant digits, as "%.9g".
std::string deviation_text(float value);

// secA / secB, each the difference of two millisecond readings truncated to
// 32 bits unsigned, in seconds, in single precision.
float time_deviation(std::int64_t a_start, std::int64_t a_end, std::int64_t b_start, std::int64_t b_end);
float elapsed_seconds(std::int64_t start, std::int64_t end);

// Real time (fixed time-step rate 0 or less): the trimmed rate of the
// history, widened. Fixed step: the frames counted over timer A's seconds.
double result_fps(float fixed_timestep_rate, const frame_time_history& history, std::int64_t skip_begin_ms,
                  std::int64_t skip_end_ms, std::uint64_t frames_counted, float seconds_a);

// The success document around its parts; the monitoring document ends with
// a line feed.
std::string success_result_document(const std::string& fps, const std::string& deviation,
                                     const std::string& checksum, const std::string& monitoring);

// Signs FPS text, one blank and deviation text with the checksum key context
// (which the caller restored) and fills the record: success document, not
// failed.
workload_result_record success_result(double fps, float deviation, const std::string& monitoring);

}  // namespace content
