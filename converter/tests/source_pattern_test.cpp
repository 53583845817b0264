#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "converter/source_pattern.hpp"

namespace assetsmith {
namespace {

const definition_origin origin{"copy operation", "art\\copy.assetdef"};

// `count` alternatives that all match "a", repeated: every character can be
// taken many ways, which a backtracking engine explores one by one.
std::string long_alternation(int count, const std::string& tail) {
    std::string pattern = "(";
    for (int i = 0; i < count; ++i) pattern += "a|";
    return pattern + "\\\\)*" + tail;
}

// A relative path of about 4 KB: folders of 200 letters joined by backslashes.
std::string long_path() {
    std::string path;
    while (path.size() < 4000) path += std::string(200, 'a') + "\\";
    return path + "aaaa";
}

std::string error_of(const std::string& pattern, const std::string& subject) {
    try {
        pattern_match match;
        source_pattern(pattern, origin).matches(subject, match);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

TEST(source_pattern, whole_paths_match_with_their_captures) {
    pattern_match match;
    const source_pattern pattern("(.*)_(x)?(n|c)\\.png", origin);
    EXPECT_EQ(pattern.group_count(), 3u);
    ASSERT_TRUE(pattern.matches("sub\\stone_c.png", match));
    EXPECT_EQ(match.groups, (std::vector<std::optional<std::string>>{"sub\\stone_c.png", "sub\\stone", std::nullopt, "c"}));
    EXPECT_FALSE(pattern.matches("stone_c.png.bak", match));
    EXPECT_EQ(match.size(), 0u);
    EXPECT_EQ(source_pattern("plain\\.png", origin).group_count(), 0u);
}

// A pattern that would run for ever or overflow the stack fails the
// definition with the engine's reason and the definition's name; one that
// merely has much to explore still matches.
TEST(source_pattern, runaway_matches_end_with_an_error_naming_the_definition) {
    struct runaway_case {
        std::string pattern;
        std::string subject;
    };
    const std::vector<runaway_case> cases = {
        {"(a*)*b", std::string(34, 'a')},
        {long_alternation(200, "b"), long_path()},
        {"(.*)*(.*)*(.*)*x", long_path()},
    };
    for (const runaway_case& c : cases) {
        const std::string message = error_of(c.pattern, c.subject);
        SCOPED_TRACE(c.pattern.substr(0, 40));
        EXPECT_NE(message.find("exceeded predefined bounds"), std::string::npos) << message;
        EXPECT_NE(message.find("in copy operation of asset definition art\\copy.assetdef"), std::string::npos)
            << message;
        EXPECT_LT(message.size(), 600u) << "pattern and path are shortened in the message";
    }
    pattern_match match;
    EXPECT_TRUE(source_pattern(long_alternation(200, ""), origin).matches(long_path(), match));
}

TEST(source_pattern, invalid_patterns_name_the_definition) {
    const std::string message = error_of("(.png", "x.png");
    EXPECT_NE(message.find("Invalid pattern \"(.png\""), std::string::npos) << message;
    EXPECT_NE(message.find("in copy operation of asset definition art\\copy.assetdef"), std::string::npos) << message;
}

}  // namespace
}  // namespace assetsmith
