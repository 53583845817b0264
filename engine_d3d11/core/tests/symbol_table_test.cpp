#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine_d3d11/core/symbol_table.hpp"

namespace {

TEST(SymbolTable, EmptyNameIsIndexZeroWithoutANewEntry) {
    zel::symbol_table table;
    EXPECT_EQ(table.size(), 1u);
    const zel::symbol empty = table.get("");
    const zel::symbol null_name = table.get(static_cast<const char*>(nullptr));
    const zel::symbol empty_string = table.get(std::string());
    EXPECT_EQ(empty.index(), 0u);
    EXPECT_EQ(null_name.index(), 0u);
    EXPECT_EQ(empty_string.index(), 0u);
    EXPECT_EQ(empty.name(), "");
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(empty, zel::symbol());
}

TEST(SymbolTable, ReleasedSlotGoesToTheNextNewName) {
    zel::symbol_table table;
    std::uint64_t a_index = 0;
    {
        const zel::symbol a = table.get("A");
        a_index = a.index();
        EXPECT_EQ(a_index, 1u);
    }
    EXPECT_EQ(table.use_count(a_index), 0u);

    const zel::symbol b = table.get("B");
    EXPECT_EQ(b.index(), a_index);
    EXPECT_EQ(b.name(), "B");
    EXPECT_EQ(table.size(), 2u);

    // "A" lost its slot to "B", so it comes back at the end.
    const zel::symbol a_again = table.get("A");
    EXPECT_EQ(a_again.index(), 2u);
    EXPECT_EQ(table.size(), 3u);
    EXPECT_NE(a_again, b);
}

TEST(SymbolTable, ReleasedNameInternedAgainRevivesItsSlot) {
    zel::symbol_table table;
    const zel::symbol keep = table.get("keep");
    {
        const zel::symbol first = table.get("first");
        const zel::symbol gone = table.get("gone");
    }
    // Slot 2 is the lowest free one and would go to a new name, but the name
    // itself is found first, in its old slot.
    const zel::symbol again = table.get("gone");
    EXPECT_EQ(again.index(), 3u);
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ(table.use_count(3), 1u);
    EXPECT_EQ(table.get("new").index(), 2u);
}

TEST(SymbolTable, CAndStandardStringsOfOneNameAreEqual) {
    zel::symbol_table table;
    const zel::symbol from_c = table.get("Diffuse");
    const zel::symbol from_string = table.get(std::string("Diffuse"));
    const zel::symbol other = table.get("Specular");
    EXPECT_EQ(from_c, from_string);
    EXPECT_NE(from_c, other);
    EXPECT_LT(from_c, other);
    EXPECT_EQ(from_string.name(), "Diffuse");
    // Names are compared by length and bytes, not as C strings.
    const zel::symbol with_nul = table.get(std::string("Diffuse\0x", 9));
    EXPECT_NE(with_nul, from_c);
}

TEST(SymbolTable, UseCountsFollowCopiesAssignmentsAndDestruction) {
    zel::symbol_table table;
    zel::symbol a = table.get("A");
    const zel::symbol b = table.get("B");
    const auto uses = [&] { return std::make_pair(table.use_count(a.index()), table.use_count(b.index())); };
    const std::uint64_t ai = a.index(), bi = b.index();
    EXPECT_EQ(table.use_count(ai), 1u);
    {
        const zel::symbol copy = a;
        std::vector<zel::symbol> many(3, a);
        EXPECT_EQ(table.use_count(ai), 5u);
        const zel::symbol again = table.get("A");
        EXPECT_EQ(table.use_count(ai), 6u);
    }
    EXPECT_EQ(uses(), std::make_pair(std::uint64_t{1}, std::uint64_t{1}));

    zel::symbol c = table.get("C");
    c = b;  // C's only use goes, B gains one
    EXPECT_EQ(table.use_count(bi), 2u);
    EXPECT_EQ(table.use_count(3), 0u);
    const zel::symbol& same = c;
    c = same;  // self-assignment changes nothing
    EXPECT_EQ(table.use_count(bi), 2u);
    c = zel::symbol();
    EXPECT_EQ(table.use_count(bi), 1u);
    // The empty name's own use never goes, whatever its symbols do.
    { const zel::symbol e = table.get(""); }
    EXPECT_EQ(table.use_count(0), 1u);
}

// Four threads intern overlapping names, keep some symbols, copy and drop
// others; every name must end up in exactly one slot and every use must be
// accounted for. Run under ThreadSanitizer too.
TEST(SymbolTable, ConcurrentInterningKeepsOneSlotPerNameAndExactCounts) {
    zel::symbol_table table;
    constexpr int threads = 4;
    constexpr int rounds = 300;
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) names.push_back("name" + std::to_string(i));

    std::vector<std::vector<zel::symbol>> kept(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int r = 0; r < rounds; ++r) {
                const std::string& name = names[(r * 7 + t * 5) % names.size()];
                zel::symbol s = t % 2 ? table.get(name) : table.get(name.c_str());
                const zel::symbol copy = s;
                if (s.name() != name) ADD_FAILURE() << "symbol of " << name << " reads " << s.name();
                if (r % 3 == 0) kept[t].push_back(copy);
            }
        });
    for (auto& w : workers) w.join();

    std::map<std::string, std::uint64_t> index_of;
    std::map<std::uint64_t, std::uint64_t> expected_uses;
    for (const auto& list : kept)
        for (const zel::symbol& s : list) {
            const auto [it, added] = index_of.emplace(s.name(), s.index());
            EXPECT_EQ(it->second, s.index()) << s.name() << " has two slots";
            ++expected_uses[s.index()];
        }
    for (const auto& [index, count] : expected_uses) EXPECT_EQ(table.use_count(index), count);
    EXPECT_LE(table.size(), names.size() + 1);
    kept.clear();
    for (std::size_t i = 1; i < table.size(); ++i) EXPECT_EQ(table.use_count(i), 0u);
}

}  // namespace
