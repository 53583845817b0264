#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/zel/concurrent/thread.hpp"
#include "engine/zel/concurrent/thread_index_registry.hpp"
#include "engine/zel/event.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/hash_bytes.hpp"
#include "engine/zel/light_mutex.hpp"
#include "engine/zel/loaded_data_digest.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/observable.hpp"
#include "engine/zel/processor_info.hpp"
#include "engine/zel/special_folder.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "platform/machine/faults.hpp"
#include "platform/machine/machine.hpp"

namespace {

using zel::concurrent::thread_index_registry;

TEST(ThreadIndexRegistry, ReturnedIndicesComeBackLargestFirst) {
    thread_index_registry r;
    EXPECT_EQ(r.acquire(), 0u);
    EXPECT_EQ(r.acquire(), 1u);
    r.release(0);
    EXPECT_EQ(r.acquire(), 0u);
    EXPECT_EQ(r.acquire(), 2u);

    thread_index_registry s;
    for (int i = 0; i < 3; ++i) s.acquire();
    s.release(0);
    s.release(1);
    EXPECT_EQ(s.acquire(), 1u);
    EXPECT_EQ(s.acquire(), 0u);
    EXPECT_EQ(s.acquire(), 3u);
}

struct recording_front : zel::concurrent::thread_front {
    void run() override {
        index = zel::concurrent::thread::current_index();
        name = zel::concurrent::thread::current().name();
        if (self) self->join();  // joining from the thread itself returns at once
        ran = true;
    }
    void stop() override {}
    bool has_failed() const override { return false; }
    std::string exception_type() const override { return {}; }
    std::string exception_what() const override { return {}; }

    zel::concurrent::thread* self = nullptr;
    std::atomic<bool> ran{false};
    std::uint64_t index = 0;
    std::string name;
};

TEST(Thread, MainThreadIsIndexZeroAndWorkersGetTheirOwn) {
    EXPECT_EQ(zel::concurrent::thread::current_index(), 0u);
    EXPECT_EQ(zel::concurrent::thread::current().name(), "main_thread");
    EXPECT_NE(zel::concurrent::thread::main_thread().affinity_mask(), 0u);

    auto front = std::make_shared<recording_front>();
    zel::concurrent::thread worker(front, "worker_1");
    front->self = &worker;
    EXPECT_FALSE(front->ran);  // created suspended
    worker.resume();
    worker.join();
    EXPECT_TRUE(front->ran);
    EXPECT_TRUE(worker.finished());
    EXPECT_EQ(front->index, worker.index());
    EXPECT_NE(front->index, 0u);
    EXPECT_EQ(front->name, "worker_1");
}

TEST(Thread, SchedulingTaskIsLoggedEitherWay) {
    struct collect : zel::logging::log_listener {
        void on_record(const zel::logging::log_record& r) override { messages.push_back(r.message); }
        std::vector<std::string> messages;
    };
    auto listener = std::make_shared<collect>();
    zel::logging::log_registry::instance().add_listener(listener);
    for (const char* task : {"Games", "No Such Task"}) {
        zel::concurrent::thread t(std::make_shared<recording_front>(), "mm", task);
        t.resume();
        t.join();
    }
    zel::logging::log_registry::instance().remove_listener(listener);
    EXPECT_EQ(listener->messages, (std::vector<std::string>{"Thread characteristics changed to 'Games' (MMSCS)",
                                                            "Failed to change thread characteristics to 'No Such Task' (MMSCS)"}));
}

TEST(Thread, DestroyingAnUnstartedThreadDoesNotHang) {
    zel::concurrent::thread t(std::make_shared<recording_front>(), "never_started");
}

TEST(LightMutex, ConstructionFailureIsReported) {
    platform::scoped_faults faults;
    platform::inject_fault("InitializeCriticalSectionEx", ERROR_NOT_ENOUGH_MEMORY);
    try {
        zel::light_mutex m;
        FAIL();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_STREQ(e.what(), "light_mutex construction failed");
    }
}

TEST(LightMutex, SerialisesItsScopes) {
    zel::light_mutex m;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                zel::light_mutex::scoped_lock guard(m);
                ++counter;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 80000);
}

TEST(EventSemaphore, UnitsAreTakenWithoutWaitingAndTheRestWait) {
    zel::event_semaphore semaphore(2);
    std::atomic<int> taken{0};
    std::thread a([&] { taken += semaphore.acquire(INFINITE); });
    std::thread b([&] { taken += semaphore.acquire(INFINITE); });
    a.join();
    b.join();
    EXPECT_EQ(taken, 2);
    EXPECT_FALSE(semaphore.acquire(10));  // none left: times out

    std::atomic<bool> third{false};
    std::thread c([&] { third = semaphore.acquire(INFINITE); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(third);
    semaphore.release();
    c.join();
    EXPECT_TRUE(third);
    EXPECT_EQ(semaphore.count(), 0);
}

TEST(EventSemaphore, ManyPostersAndWaitersBalance) {
    zel::event_semaphore semaphore(0);
    constexpr int per_thread = 2000;
    std::vector<std::thread> threads;
    std::atomic<int> acquired{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < per_thread; ++i) semaphore.release();
        });
        threads.emplace_back([&] {
            for (int i = 0; i < per_thread; ++i) acquired += semaphore.acquire(INFINITE);
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(acquired, 4 * per_thread);
    EXPECT_EQ(semaphore.count(), 0);
}

// Writes a fake sysfs tree: `cores` cores of `threads_per_core` logical
// processors in one package, per-core L1/L2 caches and one shared L3, and
// optionally NUMA nodes of equal size.
void write_topology(const std::filesystem::path& root, int cores, int threads_per_core, int numa_nodes) {
    const int logical = cores * threads_per_core;
    auto put = [](const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text << "\n";
    };
    for (int cpu = 0; cpu < logical; ++cpu) {
        const int core = cpu % cores;
        const auto dir = root / "devices/system/cpu" / ("cpu" + std::to_string(cpu));
        put(dir / "topology/physical_package_id", "0");
        put(dir / "topology/core_id", std::to_string(core));
        std::string siblings = std::to_string(core);
        for (int t = 1; t < threads_per_core; ++t) siblings += "," + std::to_string(core + t * cores);
        const struct {
            const char* level;
            const char* type;
            const char* size;
            std::string shared;
        } caches[] = {{"1", "Data", "48K", siblings},
                      {"1", "Instruction", "32K", siblings},
                      {"2", "Unified", "1280K", siblings},
                      {"3", "Unified", "30M", "0-" + std::to_string(logical - 1)}};
        int index = 0;
        for (const auto& c : caches) {
            const auto cache = dir / "cache" / ("index" + std::to_string(index++));
            put(cache / "level", c.level);
            put(cache / "type", c.type);
            put(cache / "size", c.size);
            put(cache / "coherency_line_size", "64");
            put(cache / "ways_of_associativity", "12");
            put(cache / "shared_cpu_list", c.shared);
        }
    }
    const int per_node = numa_nodes ? logical / numa_nodes : 0;
    for (int n = 0; n < numa_nodes; ++n)
        put(root / "devices/system/node" / ("node" + std::to_string(n)) / "cpulist",
            std::to_string(n * per_node) + "-" + std::to_string((n + 1) * per_node - 1));
}

struct fake_sysfs {
    fake_sysfs(int cores, int threads_per_core, int numa_nodes) {
        write_topology(dir.path(), cores, threads_per_core, numa_nodes);
        saved = platform::machine().sysfs_root;
        platform::machine().sysfs_root = dir.path();
    }
    ~fake_sysfs() { platform::machine().sysfs_root = saved; }
    zel::testing::temp_folder dir;
    std::filesystem::path saved;
};

TEST(ProcessorInfo, DescribesFakeMachines) {
    struct row {
        int cores, threads_per_core, numa_nodes;
        std::uint64_t logical, numa_entries;
        std::vector<std::uint64_t> node_sizes;
        std::size_t thread_count;
    };
    const row rows[] = {
        {24, 1, 0, 24, 0, {24}, 16},        // 24 cores: the worker count is capped
        {12, 2, 2, 24, 2, {12, 12}, 12},    // hyper-threaded: counted by cores
        {4, 2, 1, 8, 1, {8}, 4},
    };
    for (const auto& r : rows) {
        fake_sysfs sys(r.cores, r.threads_per_core, r.numa_nodes);
        const auto info = zel::get_processor_info();
        EXPECT_EQ(info.cores, static_cast<std::uint64_t>(r.cores));
        EXPECT_EQ(info.logical_processors, r.logical);
        EXPECT_EQ(info.packages, 1u);
        EXPECT_EQ(info.numa_nodes, r.numa_entries);
        EXPECT_EQ(info.numa_node_sizes, r.node_sizes);
        EXPECT_EQ(info.cache_levels, 3u);
        EXPECT_EQ(info.level1_data_cache.Size, 48u * 1024);
        EXPECT_EQ(info.level1_instruction_cache.Type, CacheInstruction);
        EXPECT_EQ(info.level2_cache.Size, 1280u * 1024);
        EXPECT_EQ(info.level3_cache.Size, 30u * 1024 * 1024);
        EXPECT_EQ(info.level3_cache.LineSize, 64);
        const std::uint64_t all = r.logical == 64 ? ~0ull : (1ull << r.logical) - 1;
        EXPECT_EQ(info.level3_sharing[0], all);
        EXPECT_EQ(info.level3_sharing[r.logical], 0u);
        EXPECT_EQ(zel::default_thread_count(info), r.thread_count);
    }
}

TEST(ProcessorInfo, RealMachineAndFailures) {
    const auto info = zel::get_processor_info();
    EXPECT_GE(info.logical_processors, 1u);
    EXPECT_EQ(info.level3_sharing.size(), 64u);

    platform::scoped_faults faults;
    platform::inject_fault("GetLogicalProcessorInformation", ERROR_ACCESS_DENIED);
    try {
        zel::get_processor_info();
        FAIL();
    } catch (const zel::exceptions::contextual_exception& e) {
        EXPECT_EQ(std::string(e.what()), "Failed to retrieve processor information failed: Access is denied.\r\n");
    }
}

TEST(SpecialFolder, CreatesTheSubFolderOnceAndReturnsItsPath) {
    zel::testing::temp_folder home;
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    const auto expected = home / "Documents/Orbelk/Logs";
    EXPECT_FALSE(std::filesystem::exists(expected));
    EXPECT_EQ(zel::get_special_folder(CSIDL_PERSONAL, "Orbelk\\Logs"), expected.string());
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    const auto created = std::filesystem::last_write_time(expected);
    EXPECT_EQ(zel::get_special_folder(CSIDL_PERSONAL, "Orbelk\\Logs"), expected.string());
    EXPECT_EQ(std::filesystem::last_write_time(expected), created);

    setenv("XDG_DOCUMENTS_DIR", (home / "Dokumente").c_str(), 1);
    EXPECT_EQ(zel::get_special_folder(CSIDL_PERSONAL, "Orbelk\\debug_log"), (home / "Dokumente/Orbelk/debug_log").string());
    unsetenv("XDG_DOCUMENTS_DIR");
}

TEST(Utf8, RoundTripsThroughWideText) {
    const std::string text = "Pr\xC3\xA9sent \xE2\x82\xAC \xF0\x9F\x8E\xAE";
    EXPECT_EQ(zel::from_utf8(text).size(), 11u);
    EXPECT_EQ(zel::to_utf8(zel::from_utf8(text)), text);
    EXPECT_EQ(zel::to_utf8(zel::from_utf8("bad \xFF byte")), "bad \xEF\xBF\xBD byte");
}

TEST(HashBytes, MatchesLookup3WhenSeededLikeIt) {
    // Seeding the state as the published function does (0xdeadbeef + length
    // + initval) reproduces its published values.
    auto published = [](const std::string& s, std::uint32_t initval) {
        const std::uint32_t seed = 0xdeadbeefu + static_cast<std::uint32_t>(s.size()) + initval;
        std::uint32_t state[3] = {seed, seed, seed};
        return zel::hash_bytes(state, s.data(), s.size());
    };
    EXPECT_EQ(published("", 0), 0xdeadbeefu);
    EXPECT_EQ(published("", 0xdeadbeef), 0xbd5b7ddeu);
    EXPECT_EQ(published("Four score and seven years ago", 0), 0x17770551u);
    EXPECT_EQ(published("Four score and seven years ago", 1), 0xcd628161u);

    std::uint32_t zero[3] = {0, 0, 0};
    const std::uint32_t id = zel::hash_bytes(zero, "item", 4);
    EXPECT_EQ(zero[2], id);  // the state is left changed, its third word is the result
}

TEST(HashBytes, LengthsOfWholeBlocksEndInTheFinalMix) {
    // A length that is a multiple of 12 leaves its last block to the tail
    // and the final mix, not the block loop; item ids (a zeroed state) of
    // such names depend on it.
    struct block_case {
        const char* text;
        std::uint32_t published;  // seeded as the published function
        std::uint32_t item_id;    // from a zeroed state
    };
    const block_case cases[] = {
        {"Hello, world", 0xed99df85u, 0xe2a49521u},
        {"item_name_12", 0xc169fe07u, 0x9811d103u},
        {"Hello, world! Hi there!!", 0x18afe412u, 0x8c4b7564u},
        {"shadow_cascade_zero_one_", 0x8c69c0f0u, 0x134eaa76u},
        {"light_source_shadow_map", 0x56a79f8eu, 0xc4463fecu},
    };
    for (const block_case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        const std::uint32_t seed = 0xdeadbeefu + static_cast<std::uint32_t>(text.size());
        std::uint32_t seeded[3] = {seed, seed, seed};
        EXPECT_EQ(zel::hash_bytes(seeded, text.data(), text.size()), c.published);
        std::uint32_t zero[3] = {0, 0, 0};
        EXPECT_EQ(zel::hash_bytes(zero, text.data(), text.size()), c.item_id);
    }
}

TEST(PointerArray, GrowsToTwiceThePreviousCapacityPlusTwo) {
    zel::pointer_array a;
    std::vector<std::size_t> capacities;
    int values[20];
    for (int& v : values) {
        a.push_back(&v);
        capacities.push_back(a.capacity());
    }
    EXPECT_EQ(capacities[0], 2u);
    EXPECT_EQ(capacities[2], 6u);
    EXPECT_EQ(capacities[6], 14u);
    EXPECT_EQ(capacities[14], 30u);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(a.begin()[i], &values[i]);
}

TEST(BasicObservable, FillsInlineSlotsThenOverflowsAndRefillsOnRemoval) {
    struct counter : zel::observer<int> {
        void notify(const int& e) override { order->push_back(id * 100 + e); }
        int id = 0;
        std::vector<int>* order = nullptr;
    };
    std::vector<int> order;
    counter c[6];
    for (int i = 0; i < 6; ++i) {
        c[i].id = i;
        c[i].order = &order;
    }
    zel::basic_observable<int> list;
    for (auto& o : c) list.add_observer(&o);
    list.notify(1);
    EXPECT_EQ(order, (std::vector<int>{1, 101, 201, 301, 401, 501}));

    order.clear();
    list.remove_observer(&c[1]);  // the last overflow observer takes the freed inline slot
    list.notify(2);
    EXPECT_EQ(order, (std::vector<int>{2, 502, 202, 302, 402}));

    order.clear();
    list.remove_observer(&c[4]);
    list.remove_observer(&c[5]);  // overflow empty: the last inline observer moves
    list.notify(3);
    EXPECT_EQ(order, (std::vector<int>{3, 303, 203}));

    order.clear();
    {
        zel::observation<int> o(&c[4], &list);
        list.notify(4);
    }
    list.notify(5);
    EXPECT_EQ(order, (std::vector<int>{4, 304, 204, 404, 5, 305, 205}));
}

TEST(LoadedDataDigest, OnlyCoversWhatItIsSwitchedOnFor) {
    zel::loaded_data_digest::reset();
    const auto initial = zel::loaded_data_digest::value();
    zel::digest_feed(42);
    EXPECT_EQ(zel::loaded_data_digest::value(), initial);

    zel::loaded_data_digest::enable(true);
    zel::digest_feed(42);
    const auto after = zel::loaded_data_digest::value();
    EXPECT_NE(after, initial);
    const auto saved = zel::loaded_data_digest::save();
    zel::digest_feed(7);
    zel::loaded_data_digest::restore(saved);
    EXPECT_EQ(zel::loaded_data_digest::value(), after);
    zel::loaded_data_digest::reset();
    EXPECT_FALSE(zel::loaded_data_digest::enabled());
}

}  // namespace
