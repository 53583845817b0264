#include "hostrun/test_ids.hpp"

#include <gtest/gtest.h>

namespace {

TEST(TestIds, KnownTestsAndTheUnknownDefault) {
    struct row {
        const char* test;
        const char* id;
        bool known;
    };
    const row rows[] = {
        {"CorvathNvidiaDLSSOn", "CORVATH_NVIDIA_DLSS_ON", true},
        {"CorvathNvidiaDLSSOff", "CORVATH_NVIDIA_DLSS_OFF", true},
        {"QuilleryTestScene", "QUILLERY_TEST_SCENE", true},
        {"quillerytestscene", "UNKNOWN", false},  // names match exactly
        {"CorvathCpuP", "UNKNOWN", false},
        {"", "UNKNOWN", false},
    };
    for (const row& r : rows) {
        EXPECT_EQ(hostrun::find_test_id(r.test).first, r.id) << r.test;
        EXPECT_EQ(hostrun::find_test_id(r.test).second, r.known) << r.test;
    }
    EXPECT_EQ(hostrun::test_ids.size(), 3u);

    ASSERT_EQ(hostrun::cpu_sections.size(), 3u);
    EXPECT_EQ(hostrun::cpu_sections[0].name, "CORVATH_CPU_SECTION0");
    EXPECT_FALSE(hostrun::cpu_sections[0].reported);
    EXPECT_EQ(hostrun::cpu_sections[1].name, "CORVATH_CPU_SECTION1");
    EXPECT_FALSE(hostrun::cpu_sections[1].reported);
    EXPECT_EQ(hostrun::cpu_sections[2].name, "CORVATH_CPU_SECTION2");
    EXPECT_TRUE(hostrun::cpu_sections[2].reported);
}

}  // namespace
