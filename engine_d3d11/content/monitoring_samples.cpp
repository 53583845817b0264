#include "engine_d3d11/content/monitoring_samples.hpp"

#include <cstdio>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "engine_d3d11/content/player_times.hpp"
#include "engine_d3d11/content/result_document.hpp"

namespace content {

monitoring_samples::monitoring_samples()
    : monitoring_samples([] { return boost::posix_time::microsec_clock::local_time(); }) {}

monitoring_samples::monitoring_samples(clock now) : now_(std::move(now)) {}

void monitoring_samples::sample(const player_times& times) { sample(times.looped, times.history->window_rate()); }

void monitoring_samples::sample(bool looped, float window_rate) {
    if (looped) {
        times_.push_back(now_());
        values_.push_back(-1.0f);
    }
    const boost::posix_time::ptime now = now_();
    if (!times_.empty() && (now - times_.back()).total_microseconds() / 1000 <= 33) return;
    times_.push_back(now);
    values_.push_back(window_rate);
}

std::string monitoring_time_text(const boost::posix_time::ptime& time) {
    const auto date = time.date().year_month_day();
    const auto day_time = time.time_of_day();
    // The fraction in microseconds, whatever the library's resolution.
    const long long micro = day_time.fractional_seconds() * 1000000LL / boost::posix_time::time_duration::ticks_per_second();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06lld", static_cast<int>(date.year),
                  static_cast<int>(date.month), static_cast<int>(date.day), static_cast<int>(day_time.hours()),
                  static_cast<int>(day_time.minutes()), static_cast<int>(day_time.seconds()), micro);
    return text;
}

std::string monitoring_samples::monitoring_data() const {
    std::string text = "<monitoring_data>\n";
    for (std::size_t i = 0; i < times_.size(); ++i)
        text += "    <sample><timestamp>" + monitoring_time_text(times_[i]) + "</timestamp><fps>" +
                deviation_text(values_[i]) + "</fps></sample>\n";
    return text + "</monitoring_data>\n";
}

}  // namespace content
