#pragma once
// Reports of failed internal checks. A failed check logs its report at the
// error level, then a stack trace of the failing thread as a second record,
// and throws exceptions::any_error with the report as its message. None of
// these returns.

namespace zel {

// A false condition with a message.
[[noreturn]] void check_failed(const char* expression, const char* function, const char* file, int line,
                               const char* message);
// A false condition without a message.
[[noreturn]] void check_failed(const char* expression, const char* function, const char* file, int line);
// A branch that must not be reached.
[[noreturn]] void check_failed(const char* function, const char* file, int line, const char* message);
// The same report without an expression line, with the message first.
[[noreturn]] void check_failed_message(const char* message, const char* function, const char* file, int line);

}  // namespace zel

// The condition's source text, the enclosing function's signature, the file
// and the line go into the report.
#define ZEL_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::zel::check_failed(#condition, __PRETTY_FUNCTION__, __FILE__, __LINE__))
#define ZEL_CHECK_MESSAGE(condition, message) \
    ((condition) ? static_cast<void>(0)       \
                 : ::zel::check_failed(#condition, __PRETTY_FUNCTION__, __FILE__, __LINE__, (message)))
#define ZEL_FAIL(message) ::zel::check_failed(__PRETTY_FUNCTION__, __FILE__, __LINE__, (message))
