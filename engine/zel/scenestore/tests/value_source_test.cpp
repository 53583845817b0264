// Value sources: the factory and type ids, record reading and writing, and
// the constant and vector kinds.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/math/vector.hpp"
#include "engine/zel/scenestore/constant_value_source.hpp"
#include "engine/zel/scenestore/scenestore_exception.hpp"
#include "engine/zel/scenestore/tests/record_io.hpp"
#include "engine/zel/scenestore/vector_value_source.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace {

using zel::testing::error_message;

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using zel::iff_chunk_id;
using zel::math::vector;

std::uint32_t id_of(const std::string& text) {
    std::uint32_t id = 0;
    for (unsigned char c : text) id = id << 8 | c;
    return id;
}

template <class T>
bool zero_at_any_time(const source_ptr& s) {
    return value_at<T>(s, 0.0f) == T{} && value_at<T>(s, -3.0f) == T{} && value_at<T>(s, 7.5f) == T{};
}

struct kind_case {
    const char* id;
    bool (*is_default)(const source_ptr&);
};

void PrintTo(const kind_case& c, std::ostream* os) { *os << c.id; }

class ValueSourceKinds : public ::testing::TestWithParam<kind_case> {};

TEST_P(ValueSourceKinds, FactoryMakesTheKindInItsDefaultStateAndKnowsItsId) {
    const kind_case& c = GetParam();
    const std::uint32_t id = id_of(c.id);
    const source_ptr made = animatable_value_source_base::create(id);
    ASSERT_TRUE(made);
    EXPECT_EQ(animatable_value_source_base::type_id(made), id);
    EXPECT_TRUE(c.is_default(made));
    EXPECT_TRUE(made->is_constant());
    EXPECT_EQ(animatable_value_source_base::type_id(source_ptr(made->clone())), id);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValueSourceKinds,
    ::testing::Values(kind_case{"COB1", zero_at_any_time<bool>}, kind_case{"COI1", zero_at_any_time<int>},
                      kind_case{"COI2", zero_at_any_time<vector<int, 2>>},
                      kind_case{"COI3", zero_at_any_time<vector<int, 3>>},
                      kind_case{"COI4", zero_at_any_time<vector<int, 4>>},
                      kind_case{"COU1", zero_at_any_time<unsigned int>}, kind_case{"COF1", zero_at_any_time<float>},
                      kind_case{"COF2", zero_at_any_time<vector<float, 2>>},
                      kind_case{"COF3", zero_at_any_time<vector<float, 3>>},
                      kind_case{"COF4", zero_at_any_time<vector<float, 4>>},
                      kind_case{"COST", zero_at_any_time<std::string>},
                      kind_case{"VEB2", zero_at_any_time<vector<bool, 2>>},
                      kind_case{"VEB3", zero_at_any_time<vector<bool, 3>>},
                      kind_case{"VEB4", zero_at_any_time<vector<bool, 4>>},
                      kind_case{"VEI2", zero_at_any_time<vector<int, 2>>},
                      kind_case{"VEI3", zero_at_any_time<vector<int, 3>>},
                      kind_case{"VEI4", zero_at_any_time<vector<int, 4>>},
                      kind_case{"VEU2", zero_at_any_time<vector<unsigned int, 2>>},
                      kind_case{"VEU3", zero_at_any_time<vector<unsigned int, 3>>},
                      kind_case{"VEU4", zero_at_any_time<vector<unsigned int, 4>>},
                      kind_case{"VEF2", zero_at_any_time<vector<float, 2>>},
                      kind_case{"VEF3", zero_at_any_time<vector<float, 3>>},
                      kind_case{"VEF4", zero_at_any_time<vector<float, 4>>}),
    [](const auto& info) { return std::string(info.param.id); });

TEST(ValueSourceFactory, UnknownIdsAndClassesAreRefused) {
    EXPECT_EQ(error_message([] { animatable_value_source_base::create(iff_chunk_id("XY Z")); }),
              "Unsupported animatable value source type \"XY Z\"");
    EXPECT_EQ(error_message([] { animatable_value_source_base::type_id(std::make_shared<ramp_source>()); }),
              "No type id defined for zel::scenestore::testing::ramp_source, in animatable_value_source_base");

    // An unknown record is refused before its payload is read, and the
    // message names the file.
    auto r = records(chunk("XY Z", be32(1)));
    try {
        r.next_record();
        FAIL();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_EQ(std::string(e.what()), "memory: Unsupported animatable value source type \"XY Z\"");
    }
}

struct constant_case {
    const char* name;
    std::string record;
    std::function<bool(const source_ptr&)> holds;
    std::string rewritten;  // empty: the record itself
};

void PrintTo(const constant_case& c, std::ostream* os) { *os << c.name; }

class ConstantRecords : public ::testing::TestWithParam<constant_case> {};

TEST_P(ConstantRecords, ReadTheValueAndWriteTheRecordBack) {
    const constant_case& c = GetParam();
    auto r = records(c.record);
    const source_ptr s = r.next_record();
    EXPECT_FALSE(r.outer.has_more());
    EXPECT_TRUE(s->is_constant());
    EXPECT_TRUE(c.holds(s));
    EXPECT_EQ(s->simplified(s), s);
    EXPECT_EQ(written_record(s), chunk("VSRC", c.rewritten.empty() ? c.record : c.rewritten));
}

template <class T>
std::function<bool(const source_ptr&)> holds(T expected) {
    return [expected](const source_ptr& s) {
        return value_at<T>(s, 0.0f) == expected && value_at<T>(s, 123.0f) == expected;
    };
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConstantRecords,
    ::testing::Values(
        constant_case{"bool_byte_2_is_true_written_as_1", chunk("COB1", "\x02"), holds(true), chunk("COB1", "\x01")},
        constant_case{"bool_false", chunk("COB1", std::string(1, '\0')), holds(false), ""},
        constant_case{"int_negative", chunk("COI1", be32(0xFFFFFFFBu)), holds(-5), ""},
        constant_case{"unsigned_max", chunk("COU1", be32(0xFFFFFFFFu)), holds(0xFFFFFFFFu), ""},
        constant_case{"float", chunk("COF1", be_float(1.25f)), holds(1.25f), ""},
        constant_case{"int_vector", chunk("COI3", be32(1) + be32(0xFFFFFFFEu) + be32(3)), holds(vector<int, 3>{1, -2, 3}),
                      ""},
        constant_case{"float_pair", chunk("COF2", be_float(0.5f) + be_float(-4.0f)), holds(vector<float, 2>{0.5f, -4.0f}),
                      ""},
        constant_case{"float_quad", chunk("COF4", be_float(1) + be_float(2) + be_float(3) + be_float(4)),
                      holds(vector<float, 4>{1, 2, 3, 4}), ""},
        constant_case{"text_ab_is_four_bytes", chunk("COST", std::string("ab\0\0", 4)), holds(std::string("ab")), ""},
        constant_case{"text_abc_is_four_bytes", chunk("COST", std::string("abc\0", 4)), holds(std::string("abc")), ""},
        constant_case{"empty_text", chunk("COST", std::string(2, '\0')), holds(std::string()), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueSourceRecords, LongerPayloadsAndPadBytesLeaveTheStreamAfterTheRecord) {
    // A float with three bytes a reader does not know (odd size, pad byte),
    // then the next record.
    auto r = records(chunk("COF1", be_float(2.5f) + "xyz") + chunk("COI1", be32(7)));
    EXPECT_EQ(value_at<float>(r.next_record(), 0.0f), 2.5f);
    EXPECT_EQ(value_at<int>(r.next_record(), 0.0f), 7);
    EXPECT_FALSE(r.outer.has_more());
}

struct short_case {
    const char* name;
    std::string record;
    std::string message;
};

void PrintTo(const short_case& c, std::ostream* os) { *os << c.name; }

class ShortRecords : public ::testing::TestWithParam<short_case> {};

TEST_P(ShortRecords, NameTheRecordsTypeId) {
    auto r = records(GetParam().record);
    EXPECT_EQ(error_message([&] { r.next_record(); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShortRecords,
    ::testing::Values(
        short_case{"float_triple_of_two", chunk("COF3", be_float(1) + be_float(2)),
                   "Attempted to read past end of IFF chunk \"COF3\""},
        short_case{"bool_without_byte", chunk("COB1", ""), "Attempted to read past end of IFF chunk \"COB1\""},
        short_case{"text_without_terminator", chunk("COST", "abcd"),
                   "Attempted to read past end of IFF chunk \"COST\""},
        short_case{"vector_with_two_of_three_records", chunk("VEF3", chunk("COF1", be_float(1)) + chunk("COF1", be_float(2))),
                   "Attempted to read past end of IFF chunk \"VEF3\""},
        short_case{"vector_component_of_another_type",
                   chunk("VEF3", chunk("COF1", be_float(1)) + chunk("COI1", be32(2)) + chunk("COF1", be_float(3))),
                   "zel::scenestore::constant_value_source<int> is not convertible to float"},
        short_case{"vector_component_with_unknown_id", chunk("VEI2", chunk("COI1", be32(2)) + chunk("QQQQ", "")),
                   "Unsupported animatable value source type \"QQQQ\""},
        short_case{"record_larger_than_enclosing_chunk", zel::testing::header("COF1", 400) + be_float(1),
                   "IFF chunk \"COF1\" does not fit in its enclosing chunk \"VSRC\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VectorValueSource, ConstantComponentsSimplifyToTheConstantKind) {
    const std::string record = chunk("VEF3", chunk("COF1", be_float(1)) + chunk("COF1", be_float(-2)) +
                                                 chunk("COF1", be_float(0.5f)));
    auto r = records(record);
    const source_ptr vec = r.next_record();
    EXPECT_TRUE(vec->is_constant());
    EXPECT_EQ(written_record(vec), chunk("VSRC", record));

    const source_ptr simple = vec->simplified(vec);
    EXPECT_NE(simple, vec);
    EXPECT_EQ(animatable_value_source_base::type_id(simple), iff_chunk_id("COF3"));
    EXPECT_EQ((value_at<vector<float, 3>>(simple, 9.0f)), (vector<float, 3>{1, -2, 0.5f}));
    EXPECT_EQ(written_record(simple), chunk("VSRC", chunk("COF3", be_float(1) + be_float(-2) + be_float(0.5f))));
}

struct untyped_case {
    const char* name;
    std::string record;
    std::string message;
};

void PrintTo(const untyped_case& c, std::ostream* os) { *os << c.name; }

class UnwritableSimplifications : public ::testing::TestWithParam<untyped_case> {};

TEST_P(UnwritableSimplifications, HaveNoTypeIdAndAreRefusedBeforeWriting) {
    auto r = records(GetParam().record);
    const source_ptr vec = r.next_record();
    const source_ptr simple = vec->simplified(vec);
    EXPECT_TRUE(simple->is_constant());
    EXPECT_EQ(error_message([&] { animatable_value_source_base::type_id(simple); }), GetParam().message);

    zel::memory_output_stream out;
    zel::data_output_stream data(out, true);
    exporter_context context;
    zel::iff_chunk_writer vsrc(data, out, iff_chunk_id("VSRC"));
    EXPECT_EQ(error_message([&] { animatable_value_source_base::write_record(vsrc, simple, context); }),
              GetParam().message);
    EXPECT_EQ(out.size(), 8u) << "nothing of the record was begun";
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnwritableSimplifications,
    ::testing::Values(
        untyped_case{"unsigned_vector", chunk("VEU3", chunk("COU1", be32(1)) + chunk("COU1", be32(2)) + chunk("COU1", be32(3))),
                     "No type id defined for zel::scenestore::constant_value_source<zel::math::vector<unsigned int, "
                     "3> >, in animatable_value_source_base"},
        untyped_case{"bool_vector", chunk("VEB2", chunk("COB1", "\x01") + chunk("COB1", std::string(1, '\0'))),
                     "No type id defined for zel::scenestore::constant_value_source<zel::math::vector<bool, 2> >, in "
                     "animatable_value_source_base"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VectorValueSource, AnAnimatedComponentKeepsTheVectorAnimated) {
    auto vec = std::make_shared<vector_value_source<float, 2>>();
    vec->component(0).set_source(std::make_shared<constant_value_source<float>>(4.0f));
    vec->component(1).set_source(std::make_shared<ramp_source>());
    EXPECT_FALSE(vec->is_constant());
    const source_ptr self = vec;
    EXPECT_EQ(vec->simplified(self), self);
    EXPECT_EQ(vec->value(1.5f), (vector<float, 2>{4.0f, 3.0f}));
    EXPECT_EQ(vec->value(-1.0f), (vector<float, 2>{4.0f, -2.0f}));
}

TEST(VectorValueSource, ClonesCopyEveryComponentSource) {
    auto r = records(chunk("VEI2", chunk("COI1", be32(5)) + chunk("COI1", be32(6))));
    const auto original = std::dynamic_pointer_cast<vector_value_source<int, 2>>(r.next_record());
    ASSERT_TRUE(original);
    const source_ptr copy(original->clone());
    const auto& typed_copy = dynamic_cast<const vector_value_source<int, 2>&>(*copy);
    EXPECT_EQ(typed_copy.value(0.0f), (vector<int, 2>{5, 6}));
    for (int i = 0; i < 2; ++i) EXPECT_NE(typed_copy.component(i).source(), original->component(i).source());

    // Replacing a component of the original leaves the clone as it was.
    original->component(0).set_source(std::make_shared<constant_value_source<int>>(9));
    EXPECT_EQ(typed_copy.value(0.0f), (vector<int, 2>{5, 6}));
}

TEST(VectorValueSource, DeeplyNestedVectorsAreRefusedWithoutReadingThem) {
    // Each level claims to be a component of the level around it; a reader
    // that read the payload before checking the kind would recurse once
    // per level.
    const std::string inner = chunk("COF1", be_float(1));
    const std::uint32_t levels = 20000;
    std::string record;
    for (std::uint32_t level = 0; level < levels; ++level)
        record += "VEF3" + be32(static_cast<std::uint32_t>(inner.size()) + 8 * (levels - 1 - level));
    auto r = records(record + inner);
    EXPECT_EQ(error_message([&] { r.next_record(); }),
              "zel::scenestore::vector_value_source<float, 3> is not convertible to float");
    EXPECT_EQ(r.memory.position(), r.memory.size());
}

}  // namespace
