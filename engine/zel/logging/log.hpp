#pragma once
// The log entry points engine code calls.
#include <string>

#include "engine/zel/logging/log_registry.hpp"

namespace zel::logging {

void log(const std::string& message);
void log_at(const level_tag& level, const std::string& message);
// printf-style into a 1024-character buffer; longer text is truncated.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Raises the indentation for the guard's lifetime.
class scoped_indent {
public:
    scoped_indent();
    ~scoped_indent();
    scoped_indent(const scoped_indent&) = delete;
    scoped_indent& operator=(const scoped_indent&) = delete;

private:
    log_registry& registry_;
    bool owes_outdent_;
};

}  // namespace zel::logging
