#pragma once
// Where a workload's debug log goes: a fresh, numbered file so that an
// earlier run's log is never overwritten.
#include <memory>
#include <string>

#include <boost/filesystem/path.hpp>

#include "engine/zel/logging/text_file_writer.hpp"

namespace zel::logging {

// The documents sub-folder debug logs go to when no folder is given.
inline constexpr const char* debug_log_sub_folder = "Orbelk\\debug_log";

// Creates "WorkloadDebugLog.<extension>" in the folder (the documents
// folder's debug-log sub-folder when empty), or "WorkloadDebugLog<n>.<extension>"
// for the first n = 1, 2, ... that is free, and returns a writer on it. The
// file is created exclusively, so runs started together each get their own.
// Throws any_error "Log creation failed. " followed by the cause.
std::unique_ptr<text_file_writer> open_debug_log(const boost::filesystem::path& folder, const std::string& extension);

}  // namespace zel::logging
