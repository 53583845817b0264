#include "engine/zel/ui/message_failure.hpp"

#include <mutex>

#include "engine/zel/exceptions/any_error.hpp"

namespace zel::ui {
namespace {

struct pending_failure {
    std::mutex lock;
    std::optional<std::string> text;
};

pending_failure& pending() {
    static pending_failure instance;
    return instance;
}

}  // namespace

void record_message_failure(const std::string& text) {
    auto& p = pending();
    std::lock_guard guard(p.lock);
    if (!p.text) p.text = text;
}

std::optional<std::string> take_message_failure() {
    auto& p = pending();
    std::lock_guard guard(p.lock);
    std::optional<std::string> text = std::move(p.text);
    p.text.reset();
    return text;
}

void raise_pending_message_failure() {
    if (auto text = take_message_failure()) throw exceptions::any_error(std::move(*text));
}

}  // namespace zel::ui
