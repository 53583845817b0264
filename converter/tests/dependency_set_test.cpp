#include <gtest/gtest.h>

#include <chrono>

#include "converter/dependency_set.hpp"
#include "converter/tests/tree_fixture.hpp"

namespace assetsmith {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::set_age;

class dependency_set_test : public ::testing::Test, public testing::tree_fixture {
protected:
    converter_settings settings{source.string(), target.string(), 0};

    void SetUp() override {
        source_file("a.png");
        source_file("sub/b.png");
        target_file("out/a.png");
    }
};

TEST_F(dependency_set_test, targets_newer_than_every_source_are_up_to_date) {
    EXPECT_TRUE((dependency_set{{"a.png", "sub\\b.png"}, {"out\\a.png"}}.up_to_date(settings)));
    set_age(source / "sub" / "b.png", 1h);
    EXPECT_FALSE((dependency_set{{"a.png", "sub\\b.png"}, {"out\\a.png"}}.up_to_date(settings)));
}

TEST_F(dependency_set_test, equal_times_count_as_up_to_date) {
    const auto time = fs::last_write_time(source / "a.png");
    fs::last_write_time(target / "out" / "a.png", time);
    EXPECT_TRUE((dependency_set{{"a.png"}, {"out\\a.png"}}.up_to_date(settings)));
}

TEST_F(dependency_set_test, a_missing_target_is_out_of_date_and_the_oldest_target_counts) {
    EXPECT_FALSE((dependency_set{{"a.png"}, {"out\\a.png", "out\\missing.png"}}.up_to_date(settings)));
    target_file("out/old.png");
    set_age(target / "out" / "old.png", -2h);
    EXPECT_FALSE((dependency_set{{"a.png"}, {"out\\a.png", "out\\old.png"}}.up_to_date(settings)));
}

TEST_F(dependency_set_test, constant_sources_are_skipped_and_missing_sources_fail) {
    EXPECT_TRUE((dependency_set{{"", "a.png"}, {"out\\a.png"}}.up_to_date(settings)));
    EXPECT_THROW((dependency_set{{"gone.png"}, {"out\\a.png"}}.up_to_date(settings)), fs::filesystem_error);
}

}  // namespace
}  // namespace assetsmith
