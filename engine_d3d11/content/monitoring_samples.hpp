#pragma once
// The momentary frame rate of a run, about thirty samples a second, each
// with the local time it was taken, and a -1 marker whenever a looping
// timeline starts over. Written at the end as the monitoring document, the
// tail of the result document.
#include <functional>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>

namespace content {

class player_times;

class monitoring_samples {
public:
    using clock = std::function<boost::posix_time::ptime()>;

    // Samples read the local time with microsecond resolution unless a
    // test gives its own clock.
    monitoring_samples();
    explicit monitoring_samples(clock now);

    // Once per drawn frame: a marker when the clock looped in this frame,
    // then a regular sample of the window rate unless the last sample (a
    // marker counts) is 33 ms old or less.
    void sample(const player_times& times);
    void sample(bool looped, float window_rate);

    // The document of the samples so far; the lists stay as they are.
    std::string monitoring_data() const;

    const std::vector<boost::posix_time::ptime>& times() const { return times_; }
    const std::vector<float>& values() const { return values_; }

private:
    clock now_;
    std::vector<boost::posix_time::ptime> times_;
    std::vector<float> values_;
};

// "%Y-%m-%dT%H:%M:%S.%f": the fraction always has six digits.
std::string monitoring_time_text(const boost::posix_time::ptime& time);

}  // namespace content
