// The observer list: inline slots, overflow growth, removal order and
// subscriptions.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/observable.hpp"
#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

namespace {

struct recorder : zel::observer<int> {
    recorder(char name, std::string* log) : name(name), log(log) {}
    void notify(const int&) override { log->push_back(name); }
    char name;
    std::string* log;
};

struct observers {
    std::string log;
    std::vector<recorder> all;
    observers() {
        all.reserve(8);
        for (char c = 'A'; c <= 'H'; ++c) all.emplace_back(c, &log);
    }
    recorder* operator[](char c) { return &all[static_cast<std::size_t>(c - 'A')]; }
};

struct removal_case {
    const char* name;
    std::string added;
    std::string removed;
    std::string told;
};

void PrintTo(const removal_case& c, std::ostream* os) { *os << c.name; }

class ObservableRemoval : public ::testing::TestWithParam<removal_case> {};

TEST_P(ObservableRemoval, NotifiesInSlotOrderAfterRemovals) {
    const removal_case& c = GetParam();
    observers o;
    zel::basic_observable<int> list;
    for (char a : c.added) list.add_observer(o[a]);
    for (char r : c.removed) list.remove_observer(o[r]);
    list.notify(0);
    EXPECT_EQ(o.log, c.told);
    EXPECT_EQ(list.size(), c.told.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObservableRemoval,
    ::testing::Values(
        removal_case{"overflow_entry_fills_inline_gap", "ABCDE", "B", "AECD"},
        removal_case{"last_inline_fills_gap", "ABC", "A", "CB"},
        removal_case{"not_registered_changes_nothing", "ABC", "H", "ABC"},
        removal_case{"nothing_registered", "", "", ""},
        removal_case{"overflow_removal_moves_last_overflow_entry", "ABCDEFG", "E", "ABCDGF"},
        removal_case{"duplicate_removed_once", "AA", "A", "A"},
        removal_case{"duplicates_each_told", "ABA", "", "ABA"},
        removal_case{"refill_then_inline_again", "ABCDEF", "AB", "FECD"},
        removal_case{"remove_all", "ABCDEF", "FEDCBA", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BasicObservable, OverflowGrowsToTwiceItsCapacityPlusTwo) {
    observers o;
    zel::basic_observable<int> list;
    std::vector<std::size_t> capacities;
    for (char c : std::string("ABCDEFGH")) {
        list.add_observer(o[c]);
        capacities.push_back(list.overflow_capacity());
    }
    // Four inline slots need no storage; the fifth entry allocates room for
    // two, the seventh grows it to six.
    EXPECT_EQ(capacities, (std::vector<std::size_t>{0, 0, 0, 0, 2, 2, 6, 6}));
    list.notify(0);
    EXPECT_EQ(o.log, "ABCDEFGH");
}

TEST(BasicObservable, ReportsALockThatCannotBeCreated) {
    platform::scoped_faults faults;
    platform::inject_fault("InitializeCriticalSectionEx", ERROR_NOT_ENOUGH_MEMORY);
    try {
        zel::basic_observable<int> list;
        FAIL();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_EQ(e.message(), "light_mutex construction failed");
    }
}

TEST(Observation, SubscribesOnceAndMovesBetweenObservables) {
    observers o;
    zel::basic_observable<int> first, second;
    zel::observation<int> subscription;

    subscription.observe(o['A'], &first);
    subscription.observe(o['A'], &first);  // the same pair: no second entry
    EXPECT_EQ(first.size(), 1u);

    subscription.observe(o['A'], &second);  // another observable: leaves the first
    EXPECT_EQ(first.size(), 0u);
    EXPECT_EQ(second.size(), 1u);

    subscription.observe(o['B'], &second);  // another observer: replaces the entry
    second.notify(0);
    EXPECT_EQ(o.log, "B");

    subscription.reset();
    EXPECT_EQ(second.size(), 0u);
    subscription.reset();  // idle: nothing to end

    {
        zel::observation<int> scoped(o['C'], &first);
        EXPECT_EQ(first.size(), 1u);
    }
    EXPECT_EQ(first.size(), 0u);
}

}  // namespace
