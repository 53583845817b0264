#pragma once
// Base of every engine error: a message and an ordered list of contexts.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/exceptions/context.hpp"

namespace zel::exceptions {

class contextual_exception : public std::exception {
public:
    contextual_exception();
    contextual_exception(const contextual_exception& other);
    contextual_exception& operator=(const contextual_exception& other);
    ~contextual_exception() override;

    // Takes ownership of a newly allocated context.
    void add_context(context* c);
    void add_context(const std::shared_ptr<context>& c);

    // Newest context first, each followed by ": ", then the message. The
    // pointer stays valid until the next call or the exception's end.
    const char* what() const noexcept override;

    const std::string& message() const;
    const std::vector<std::shared_ptr<context>>& contexts() const;

protected:
    void set_message(std::string message);

private:
    struct record {
        std::string message;
        std::vector<std::shared_ptr<context>> contexts;
        std::string what_text;
    };
    std::unique_ptr<record> record_;
};

}  // namespace zel::exceptions
