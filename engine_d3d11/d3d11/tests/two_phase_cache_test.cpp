#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "engine_d3d11/d3d11/two_phase_cache.hpp"

namespace {

using zel::d3d11::d3d11_error;

struct made {
    int key;
};

// A cache whose read-only phase a test can seed, as if an earlier merge had
// left a key behind.
class cache : public zel::d3d11::detail::two_phase_cache<int, made> {
public:
    cache() : two_phase_cache("test_cache", "Internal logic error: Accessing test cache whilesynchronizing.") {}
    void seed(int key) {
        auto value = std::make_shared<made>(made{key});
        m_read_only.emplace(key, value);
        m_read_only_values.push_back(value);
    }
    std::shared_ptr<made> get(int key) {
        return lookup(key, [this](int k) {
            ++created;
            return std::make_shared<made>(made{k});
        });
    }
    std::atomic<int> created{0};
};

TEST(D3D11TwoPhaseCache, TwoThreadsAskingOneNewKeyGetOneValue) {
    cache c;
    std::shared_ptr<made> first, second;
    std::thread a([&] { first = c.get(7); });
    std::thread b([&] { second = c.get(7); });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    EXPECT_EQ(c.created.load(), 1);
}

TEST(D3D11TwoPhaseCache, AValueMadeInOneFrameIsFoundWithoutTheLockInTheNext) {
    cache c;
    const auto value = c.get(1);
    EXPECT_EQ(c.get(1), value);
    EXPECT_EQ(c.locked_lookups(), 2u) << "the frame that made it serves it under the lock";
    c.synchronize();
    EXPECT_EQ(c.writable_size(), 0u);
    EXPECT_EQ(c.read_only_size(), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.get(1), value);
    EXPECT_EQ(c.locked_lookups(), 2u);
    EXPECT_EQ(c.created.load(), 1);
}

TEST(D3D11TwoPhaseCache, AnEmptySynchronizeChangesNothing) {
    cache c;
    c.synchronize();
    EXPECT_EQ(c.read_only_size(), 0u);
    const auto value = c.get(3);
    c.synchronize();
    c.synchronize();
    EXPECT_EQ(c.read_only_size(), 1u);
    EXPECT_EQ(c.get(3), value);
    EXPECT_FALSE(c.synchronizing());
}

TEST(D3D11TwoPhaseCache, AFailedCreationCachesNothing) {
    cache c;
    EXPECT_THROW(c.lookup(5, [](int) -> std::shared_ptr<made> { throw d3d11_error("no"); }), d3d11_error);
    EXPECT_EQ(c.writable_size(), 0u);
    EXPECT_EQ(c.get(5)->key, 5);
}

TEST(D3D11TwoPhaseCache, AFailedSynchronizeKeepsPublishingLaterValues) {
    cache c;
    const auto one = c.get(1);
    const auto two = c.get(2);
    c.get(3);
    c.seed(2);  // a key in both phases
    try {
        c.synchronize();
        ADD_FAILURE() << "no d3d11_error";
    } catch (const d3d11_error& e) {
        EXPECT_STREQ(e.what(), "Synchronizing test_cache into read only cache failed.");
    }
    EXPECT_FALSE(c.synchronizing());
    // Merged and conflicting entries left the writable phase; 3 waits.
    EXPECT_EQ(c.writable_size(), 1u);
    EXPECT_EQ(two->key, 2) << "the dropped value stays alive for its holders";
    const auto locked = c.locked_lookups();
    EXPECT_EQ(c.get(1), one);
    EXPECT_EQ(c.locked_lookups(), locked);

    // The next synchronize publishes what was left and what is new.
    c.get(4);
    EXPECT_NO_THROW(c.synchronize());
    EXPECT_EQ(c.writable_size(), 0u);
    EXPECT_EQ(c.read_only_size(), 4u);
    const auto before = c.locked_lookups();
    c.get(3);
    c.get(4);
    EXPECT_EQ(c.locked_lookups(), before);
}

}  // namespace
