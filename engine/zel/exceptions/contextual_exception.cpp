#include "engine/zel/exceptions/contextual_exception.hpp"

namespace zel::exceptions {

contextual_exception::contextual_exception() : record_(std::make_unique<record>()) {}

contextual_exception::contextual_exception(const contextual_exception& other)
    : std::exception(other), record_(std::make_unique<record>(*other.record_)) {}

contextual_exception& contextual_exception::operator=(const contextual_exception& other) {
    if (this != &other) record_ = std::make_unique<record>(*other.record_);
    return *this;
}

contextual_exception::~contextual_exception() = default;

void contextual_exception::add_context(context* c) {
    std::shared_ptr<context> owned;
    try {
        owned.reset(c);
    } catch (...) {
        delete c;
        throw;
    }
    add_context(owned);
}

void contextual_exception::add_context(const std::shared_ptr<context>& c) {
    auto& list = record_->contexts;
    if (list.empty()) {
        list.push_back(c);
        return;
    }
    const context& last = *list.back();
    if (c->supersedes(last)) {
        list.back() = c;
    } else if (!last.supersedes(*c)) {
        list.push_back(c);
    }
}

const char* contextual_exception::what() const noexcept {
    std::string text;
    for (auto it = record_->contexts.rbegin(); it != record_->contexts.rend(); ++it) {
        text += (*it)->describe();
        text += ": ";
    }
    text += record_->message;
    record_->what_text = std::move(text);
    return record_->what_text.c_str();
}

const std::string& contextual_exception::message() const { return record_->message; }

const std::vector<std::shared_ptr<context>>& contextual_exception::contexts() const { return record_->contexts; }

void contextual_exception::set_message(std::string message) { record_->message = std::move(message); }

}  // namespace zel::exceptions
