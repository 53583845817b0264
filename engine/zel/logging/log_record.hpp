#pragma once
#include <cstdint>
#include <string>

#include <boost/date_time/posix_time/ptime.hpp>

namespace zel::logging {

// A level is the address of a tag object; null is the plain level.
struct level_tag {
    const char* name;
};
extern const level_tag warning;
extern const level_tag error;

struct log_record {
    std::string message;
    std::int64_t indentation = 0;
    const level_tag* level = nullptr;
    boost::posix_time::ptime time;
};

// "Warning: ", "Error: " or nothing.
const char* level_prefix(const level_tag* level);

// Hours, minutes and seconds of the record's time of day.
struct time_of_day {
    int hours, minutes, seconds;
};
time_of_day time_of_day_of(const log_record& record);

}  // namespace zel::logging
