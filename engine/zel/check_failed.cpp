#include "engine/zel/check_failed.hpp"

#include <string>

#include <boost/format.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/stack_trace.hpp"

namespace zel {

namespace {

// The report, then the trace of the failing thread above the report's own
// frame, each as an error record; then the report is thrown.
[[noreturn]] __attribute__((noinline)) void report(std::string text) {
    logging::log_at(logging::error, text);
    logging::log_at(logging::error, runtime_info::stack_trace(1, 16));
    throw exceptions::any_error(std::move(text));
}

// Callers pass compiler-made texts, but a null one must not crash the report.
const char* text_of(const char* s) { return s ? s : ""; }

}  // namespace

void check_failed(const char* expression, const char* function, const char* file, int line, const char* message) {
    report(boost::str(boost::format("%1%\n\nCheck failed!\n\nFile: %2%\nLine: %3%\nFunction: %4%\n\nExpression: %5%") %
                      text_of(message) % text_of(file) % line % text_of(function) % text_of(expression)));
}

void check_failed(const char* expression, const char* function, const char* file, int line) {
    check_failed(expression, function, file, line, "");
}

void check_failed(const char* function, const char* file, int line, const char* message) {
    report(boost::str(boost::format("%1%\n\nCheck failed!\n\nFile: %2%\nLine: %3%\nFunction: %4%") % text_of(message) %
                      text_of(file) % line % text_of(function)));
}

void check_failed_message(const char* message, const char* function, const char* file, int line) {
    check_failed(function, file, line, message);
}

}  // namespace zel
