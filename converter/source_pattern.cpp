#include "converter/source_pattern.hpp"

#include <iterator>
#include <stdexcept>

#include <boost/regex.hpp>

namespace assetsmith {

// A position in the matched text that spends one step of a budget each time
// the engine reads a character, and stops the match when none are left. A
// complete random-access iterator, though the engine uses only part of it
// (outside the unnamed namespace so that the unused part draws no warning).
class budgeted_position {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    budgeted_position() = default;
    budgeted_position(const char* at, std::int64_t* steps_left) : at_(at), steps_left_(steps_left) {}

    reference operator*() const {
        if (--*steps_left_ < 0) throw boost::regex_error(boost::regex_constants::error_complexity);
        return *at_;
    }
    reference operator[](difference_type offset) const { return *(*this + offset); }
    const char* base() const { return at_; }

    budgeted_position& operator++() { ++at_; return *this; }
    budgeted_position operator++(int) { budgeted_position old = *this; ++at_; return old; }
    budgeted_position& operator--() { --at_; return *this; }
    budgeted_position operator--(int) { budgeted_position old = *this; --at_; return old; }
    budgeted_position& operator+=(difference_type offset) { at_ += offset; return *this; }
    budgeted_position& operator-=(difference_type offset) { at_ -= offset; return *this; }
    friend budgeted_position operator+(budgeted_position position, difference_type offset) { return position += offset; }
    friend budgeted_position operator+(difference_type offset, budgeted_position position) { return position += offset; }
    friend budgeted_position operator-(budgeted_position position, difference_type offset) { return position -= offset; }
    friend difference_type operator-(const budgeted_position& a, const budgeted_position& b) { return a.at_ - b.at_; }
    friend bool operator==(const budgeted_position& a, const budgeted_position& b) { return a.at_ == b.at_; }
    friend auto operator<=>(const budgeted_position& a, const budgeted_position& b) { return a.at_ <=> b.at_; }

private:
    const char* at_ = nullptr;
    std::int64_t* steps_left_ = nullptr;
};

namespace {

boost::regex compile(const std::string& text, const definition_origin& origin) {
    try {
        return boost::regex(text, boost::regex::ECMAScript);
    } catch (const std::runtime_error& error) {
        throw origin.error("Invalid pattern " + quoted_text(text) + " (" + error.what() + ")");
    }
}

}  // namespace

struct source_pattern::compiled {
    boost::regex expression;
};

source_pattern::source_pattern(const std::string& text, const definition_origin& origin)
    : text_(text), origin_(origin), expression_(std::make_unique<compiled>(compiled{compile(text, origin)})) {}

source_pattern::~source_pattern() = default;
source_pattern::source_pattern(source_pattern&&) noexcept = default;
source_pattern& source_pattern::operator=(source_pattern&&) noexcept = default;

std::size_t source_pattern::group_count() const { return expression_->expression.mark_count(); }

bool source_pattern::matches(const std::string& path, pattern_match& match) const {
    std::int64_t steps_left = step_budget;
    const budgeted_position first(path.data(), &steps_left);
    const budgeted_position last(path.data() + path.size(), &steps_left);
    boost::match_results<budgeted_position> found;
    try {
        match.groups.clear();
        if (!boost::regex_match(first, last, found, expression_->expression)) return false;
    } catch (const std::runtime_error& error) {
        throw origin_.error("Pattern " + quoted_text(text_) + " cannot be matched against " + quoted_text(path) +
                            " (" + error.what() + ")");
    }
    // Copied out through the raw positions, so reading the captures spends
    // nothing and outlives the budget.
    for (std::size_t group = 0; group < found.size(); ++group) {
        if (found[group].matched)
            match.groups.emplace_back(std::string(found[group].first.base(), found[group].second.base()));
        else
            match.groups.emplace_back();
    }
    return true;
}

}  // namespace assetsmith
