#include "engine/zel/exceptions/context.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/lexical_cast.hpp>

namespace zel::exceptions {
namespace {

bool exists_for_comparison(const boost::filesystem::path& p) {
    boost::system::error_code ec;
    const auto status = boost::filesystem::status(p, ec);
    return status.type() != boost::filesystem::status_error && status.type() != boost::filesystem::file_not_found;
}

}  // namespace

bool same_file(const boost::filesystem::path& a, const boost::filesystem::path& b) {
    if (a == b) return true;
    if (!exists_for_comparison(a) || !exists_for_comparison(b)) return false;
    boost::system::error_code ec;
    const bool equivalent = boost::filesystem::equivalent(a, b, ec);
    return !ec && equivalent;
}

string_context::string_context(const std::string& text) : text_(std::make_unique<std::string>(text)) {}
string_context::string_context(const char* text) : text_(std::make_unique<std::string>(text ? text : "")) {}

const std::string& string_context::describe() const { return *text_; }

bool string_context::supersedes(const context& other) const {
    const auto* s = dynamic_cast<const string_context*>(&other);
    return s && *s->text_ == *text_;
}

simple_path_context::simple_path_context(boost::filesystem::path path) : path_(std::move(path)) {}

bool simple_path_context::supersedes(const context& other) const {
    const auto* p = dynamic_cast<const path_context*>(&other);
    return p && !p->has_position() && same_file(path_, p->path());
}

boost::filesystem::path simple_path_context::path() const { return path_; }
bool simple_path_context::has_position() const { return false; }

file_path_context::file_path_context(boost::filesystem::path path) : simple_path_context(std::move(path)) {}

const std::string& file_path_context::describe() const {
    text_ = path_.string();
    return text_;
}

text_file_position_context::text_file_position_context(const text_file_position& position)
    : path_(position.path),
      line_(position.line),
      // lexical_cast groups thousands by the global locale, as the original did.
      description_(position.path.string() + "(" + boost::lexical_cast<std::string>(position.line) + ")") {}

const std::string& text_file_position_context::describe() const { return description_; }

bool text_file_position_context::supersedes(const context& other) const {
    if (const auto* t = dynamic_cast<const text_file_position_context*>(&other))
        return t->line_ == line_ && same_file(path_, t->path_);
    const auto* p = dynamic_cast<const path_context*>(&other);
    return p && !p->has_position() && same_file(path_, p->path());
}

boost::filesystem::path text_file_position_context::path() const { return path_; }
bool text_file_position_context::has_position() const { return true; }

}  // namespace zel::exceptions
