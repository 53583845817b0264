#pragma once
// The JSON result document that the host reads after every run.
#include <string>

#include <boost/date_time/posix_time/ptime.hpp>
#include <json/value.h>

#include "engine/zel/ui/workload_result.hpp"

namespace zel::ui {

// Clears `document` and fills it from the record; never fails on the
// record's content. Returns `document`.
Json::Value& write_result_document(const workload_result& record, Json::Value& document);

// "YYYY-MM-DDTHH:MM:SS.ffffff", or "not-a-date-time" for an unset time.
std::string format_utc_time(const boost::posix_time::ptime& time);

}  // namespace zel::ui
