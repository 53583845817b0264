#include "engine_d3d11/content/setting_readers.hpp"

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>

#include "engine_d3d11/content/tests/workload_test_support.hpp"
#include "engine_d3d11/content/workload_result_record.hpp"

namespace {

using content::setting_path;

pugi::xml_document document_of(const std::string& value) {
    pugi::xml_document d;
    d.load_string(content::testing::settings_document({{"other", "9"}, {"key", value}, {"key", "second"}}).c_str());
    return d;
}

TEST(SettingReaders, ConvertTheFirstMatchingValueOrFail) {
    const struct {
        const char* text;
        int as_bool;  // -1: does not convert
        bool int_converts;
        std::int32_t as_int;
    } rows[] = {
        {"1", 1, true, 1},         {"+1", 1, true, 1},     {"0", 0, true, 0},           {"-0", 0, true, 0},
        {"+0", 0, true, 0},        {"true", -1, false, 0}, {"", -1, false, 0},          {"2", -1, true, 2},
        {"-17", -1, true, -17},    {" 1", -1, false, 0},   {"2147483648", -1, false, 0}, {"12a", -1, false, 0},
    };
    for (const auto& r : rows) {
        const auto d = document_of(r.text);
        if (r.as_bool < 0)
            EXPECT_THROW(content::setting_bool(d, setting_path("key"), true), boost::bad_lexical_cast) << r.text;
        else
            EXPECT_EQ(content::setting_bool(d, setting_path("key"), r.as_bool == 0), r.as_bool == 1) << r.text;
        if (r.int_converts)
            EXPECT_EQ(content::setting_int(d, setting_path("key"), 5), r.as_int) << r.text;
        else
            EXPECT_THROW(content::setting_int(d, setting_path("key"), 5), boost::bad_lexical_cast) << r.text;
        EXPECT_EQ(content::setting_text(d, setting_path("key"), "x"), r.text);
    }
}

TEST(SettingReaders, AbsentSettingsTakeTheDefault) {
    const auto d = document_of("1");
    EXPECT_TRUE(content::setting_bool(d, setting_path("missing"), true));
    EXPECT_EQ(content::setting_int(d, setting_path("missing"), 7), 7);
    EXPECT_EQ(content::setting_int64(d, setting_path("missing"), -3), -3);
    EXPECT_EQ(content::setting_text(d, setting_path("missing"), "fallback"), "fallback");
    EXPECT_EQ(content::setting_int64(document_of("-5000000000"), setting_path("key"), 0), -5000000000);
    EXPECT_EQ(setting_path("log_path"), "//setting[name=\"log_path\"]/value");
}

TEST(WorkloadResultRecord, DefaultsToTheZeroResultDocument) {
    const content::workload_result_record record;
    EXPECT_EQ(record.text.size(), 203u);
    EXPECT_FALSE(record.failed);
    EXPECT_EQ(record.error, "N/A");
    pugi::xml_document d;
    ASSERT_TRUE(d.load_string(record.text.c_str()));
    EXPECT_STREQ(d.select_node("/WorkloadResult/ResultValue").node().text().get(), "0");
    EXPECT_EQ(record.text.back(), '>');
}

}  // namespace
