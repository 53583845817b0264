#pragma once
// What a workload hands back after a run: the result document, whether the
// run failed and its error text.
#include <string>

namespace content {

// The zero-result document of a workload that has no contents to run: the
// host still gets a document it can read.
extern const char* const default_result_document;

struct workload_result_record {
    std::string text = default_result_document;
    bool failed = false;
    std::string error = "N/A";
};

}  // namespace content
