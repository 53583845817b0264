#pragma once
// A definition's regular expression (ECMAScript grammar, whole-text match)
// over the paths of listed files. Patterns and file names are outside input,
// so matching is bounded: the engine (Boost.Regex) keeps its own backtracking
// off the call stack and gives up on patterns such as "(a*)*b" with
// "exceeded predefined bounds", and every match also has a fixed budget of
// steps, since the engine's own bound grows with the square of the pattern's
// size and lets a long alternation run for hours. Every failure names the
// pattern and its definition.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "converter/definition_fields.hpp"

namespace assetsmith {

// What a pattern captured: group N's text at index N (0 is the whole match),
// nothing for a group that took no part. Empty when nothing was matched.
struct pattern_match {
    std::vector<std::optional<std::string>> groups;

    std::size_t size() const { return groups.size(); }
};

class source_pattern {
public:
    // The steps a single match may take (each character the engine reads is
    // one): plenty for any path, a fraction of a second of work at most.
    static constexpr std::int64_t step_budget = 10'000'000;

    // Compiles `text`; an invalid expression is std::runtime_error naming it,
    // the definition and the engine's reason.
    source_pattern(const std::string& text, const definition_origin& origin);
    ~source_pattern();
    source_pattern(source_pattern&&) noexcept;
    source_pattern& operator=(source_pattern&&) noexcept;

    // The number of capture groups.
    std::size_t group_count() const;

    // Whether the whole of `path` matches, with the captures in `match`. A
    // match beyond the bounds is std::runtime_error naming the pattern, the
    // path and the definition.
    bool matches(const std::string& path, pattern_match& match) const;

private:
    struct compiled;
    std::string text_;
    definition_origin origin_;
    std::unique_ptr<compiled> expression_;
};

}  // namespace assetsmith
