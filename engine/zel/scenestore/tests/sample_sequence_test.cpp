// Keyed sequences: step, linear and Bezier evaluation in every extrapolation
// mode, their records read from independent bytes and written back, and the
// ways a record can be malformed.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/zel/scenestore/cubic_bezier_sequence_value_source.hpp"
#include "engine/zel/scenestore/non_uniform_linear_sample_sequence_value_source.hpp"
#include "engine/zel/scenestore/non_uniform_sample_sequence_value_source.hpp"
#include "engine/zel/scenestore/tests/record_io.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace {

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using zel::iff_chunk_id;
using zel::testing::error_message;

// The sample bytes of one kind: 4-byte time, then the value as that kind
// stores it.
std::string sample_bytes(const std::string& kind, float time, double value) {
    std::string v;
    if (kind == "NSB1")
        v = std::string(1, value != 0 ? '\x01' : '\0');
    else if (kind == "NSI1")
        v = be32(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
    else if (kind == "NSU1")
        v = be32(static_cast<std::uint32_t>(value));
    else
        v = be_float(static_cast<float>(value));
    return be_float(time) + v;
}

std::string sequence_record(const std::string& kind, std::int32_t mode,
                            const std::vector<std::pair<float, double>>& samples) {
    std::string samp;
    for (const auto& [t, v] : samples) samp += sample_bytes(kind, t, v);
    return chunk_named(kind, chunk("EXPM", be32(static_cast<std::uint32_t>(mode))) + chunk("SAMP", samp));
}

source_ptr read_one(const std::string& record) {
    auto r = records(record);
    return r.next_record();
}

// The value as a double, whatever the kind's value type.
double value_of(const source_ptr& s, float time) {
    if (auto b = std::dynamic_pointer_cast<animatable_value_source<bool>>(s)) return b->value(time) ? 1.0 : 0.0;
    if (auto i = std::dynamic_pointer_cast<animatable_value_source<int>>(s)) return i->value(time);
    if (auto u = std::dynamic_pointer_cast<animatable_value_source<unsigned int>>(s)) return u->value(time);
    return value_at<float>(s, time);
}

const std::vector<std::pair<float, double>> ten_twenty_thirty = {{0, 10}, {1, 20}, {2, 30}};
const std::vector<std::pair<float, double>> thirty_twenty_ten = {{0, 30}, {1, 20}, {2, 10}};
const std::vector<std::pair<float, double>> on_off_on = {{0, 1}, {1, 0}, {2, 1}};
const std::vector<std::pair<float, double>> ramp = {{0, 0}, {1, 10}, {3, 30}};

struct sequence_case {
    const char* name;
    const char* kind;
    std::int32_t mode;
    const std::vector<std::pair<float, double>>* samples;
    float time;
    double expected;
};

void PrintTo(const sequence_case& c, std::ostream* os) { *os << c.name; }

class SequenceValues : public ::testing::TestWithParam<sequence_case> {};

TEST_P(SequenceValues, EvaluateAtTheTime) {
    const sequence_case& c = GetParam();
    const source_ptr s = read_one(sequence_record(c.kind, c.mode, *c.samples));
    EXPECT_EQ(value_of(s, c.time), c.expected);
    EXPECT_EQ(value_of(source_ptr(s->clone()), c.time), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SequenceValues,
    ::testing::Values(
        // Step lookup: the sample at or before the time.
        sequence_case{"step_before_first", "NSF1", 0, &ten_twenty_thirty, -1.0f, 10},
        sequence_case{"step_at_first", "NSF1", 0, &ten_twenty_thirty, 0.0f, 10},
        sequence_case{"step_between", "NSF1", 0, &ten_twenty_thirty, 0.5f, 10},
        sequence_case{"step_at_a_sample", "NSF1", 0, &ten_twenty_thirty, 1.0f, 20},
        sequence_case{"step_after_last", "NSF1", 0, &ten_twenty_thirty, 5.0f, 30},
        sequence_case{"step_linear_mode_holds", "NSF1", 1, &ten_twenty_thirty, -1.0f, 10},
        sequence_case{"step_linear_mode_holds_after", "NSI1", 1, &ten_twenty_thirty, 9.0f, 30},
        sequence_case{"step_unknown_mode_holds", "NSF1", 9, &ten_twenty_thirty, 5.0f, 30},
        sequence_case{"step_repeat", "NSF1", 2, &ten_twenty_thirty, 3.5f, 20},
        sequence_case{"step_repeat_before_start", "NSF1", 2, &ten_twenty_thirty, -0.5f, 20},
        // Offsets: (last - first) * periods + first, added to the value at
        // the mapped time.
        sequence_case{"signed_offset_one_period", "NSI1", 3, &ten_twenty_thirty, 2.5f, 40},
        sequence_case{"signed_offset_no_period", "NSI1", 3, &ten_twenty_thirty, 0.5f, 20},
        sequence_case{"signed_offset_minus_one_period", "NSI1", 3, &ten_twenty_thirty, -0.5f, 10},
        sequence_case{"signed_falling", "NSI1", 3, &thirty_twenty_ten, 2.5f, 40},
        sequence_case{"unsigned_offset_one_period", "NSU1", 3, &ten_twenty_thirty, 2.5f, 40},
        sequence_case{"unsigned_negative_offset_wraps_back", "NSU1", 3, &ten_twenty_thirty, -0.5f, 10},
        // The falling difference is taken modulo 2^32 and rounded to float:
        // 2^32 - 20 + 30 becomes 2^32, which adds nothing modulo 2^32.
        sequence_case{"unsigned_falling_difference_rounds", "NSU1", 3, &thirty_twenty_ten, 2.5f, 30},
        sequence_case{"float_offset_two_periods", "NSF1", 3, &ten_twenty_thirty, 4.5f, 60},
        // A period count beyond 32 bits maps onto the first time; the offset
        // saturates rather than overflowing the conversion.
        sequence_case{"signed_offset_saturates", "NSI1", 3, &ten_twenty_thirty, 1e10f, -2147483639.0},
        sequence_case{"bool_step", "NSB1", 0, &on_off_on, 1.5f, 0},
        sequence_case{"bool_repeat", "NSB1", 2, &on_off_on, 2.5f, 1},
        sequence_case{"bool_offset_mode_repeats_plainly", "NSB1", 3, &on_off_on, 3.5f, 0},
        // Linear: interpolation, the end lines in mode 1, periods in 2 and 3.
        sequence_case{"linear_between", "LSF1", 0, &ramp, 2.0f, 20},
        sequence_case{"linear_holds_before", "LSF1", 0, &ramp, -1.0f, 0},
        sequence_case{"linear_holds_after", "LSF1", 0, &ramp, 4.0f, 30},
        sequence_case{"linear_unknown_mode_holds", "LSF1", -4, &ramp, 4.0f, 30},
        sequence_case{"linear_extends_before", "LSF1", 1, &ramp, -1.0f, -10},
        sequence_case{"linear_extends_after", "LSF1", 1, &ramp, 4.0f, 40},
        sequence_case{"linear_mode_1_inside", "LSF1", 1, &ramp, 0.5f, 5},
        sequence_case{"linear_repeat", "LSF1", 2, &ramp, 4.5f, 15},
        sequence_case{"linear_repeat_with_offset", "LSF1", 3, &ramp, 4.5f, 45},
        sequence_case{"linear_repeat_at_the_end_time", "LSF1", 2, &ramp, 3.0f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SampleSequences, OneSampleHoldsAndNoSamplesGiveZeroInEveryMode) {
    for (const char* kind : {"NSB1", "NSI1", "NSU1", "NSF1", "LSF1"}) {
        for (std::int32_t mode : {0, 1, 2, 3, 5}) {
            SCOPED_TRACE(std::string(kind) + " mode " + std::to_string(mode));
            const source_ptr one = read_one(sequence_record(kind, mode, {{2.0f, 1}}));
            const source_ptr none = read_one(sequence_record(kind, mode, {}));
            for (float t : {-7.0f, 2.0f, 2.5f, 40.0f}) {
                EXPECT_EQ(value_of(one, t), 1.0);
                EXPECT_EQ(value_of(none, t), 0.0);
            }
            EXPECT_FALSE(one->is_constant());
            EXPECT_FALSE(none->is_constant());
        }
    }
}

struct kind_case {
    const char* id;
};

void PrintTo(const kind_case& c, std::ostream* os) { *os << c.id; }

class KeyedKinds : public ::testing::TestWithParam<kind_case> {};

TEST_P(KeyedKinds, FactoryMakesAnEmptyNonConstantSourceThatWritesItsDefaults) {
    const std::string id = GetParam().id;
    std::uint32_t type = 0;
    for (unsigned char c : id) type = type << 8 | c;
    const source_ptr made = animatable_value_source_base::create(type);
    EXPECT_EQ(animatable_value_source_base::type_id(made), type);
    EXPECT_FALSE(made->is_constant());
    EXPECT_EQ(made->simplified(made), made);
    for (float t : {-1.0f, 0.0f, 0.5f, 100.0f}) EXPECT_EQ(value_of(made, t), 0.0);
    EXPECT_EQ(written_record(made), chunk("VSRC", sequence_record(id, 0, {})));
}

INSTANTIATE_TEST_SUITE_P(Table, KeyedKinds,
                         ::testing::Values(kind_case{"NSB1"}, kind_case{"NSI1"}, kind_case{"NSU1"}, kind_case{"NSF1"},
                                           kind_case{"LSF1"}, kind_case{"CBF1"}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(SampleSequenceRecords, AreWrittenBackAsTheBytesTheyWereReadFrom) {
    // A one-sample bool record has 5 content bytes in "SAMP" and a pad byte.
    for (const std::string& record :
         {sequence_record("NSB1", 2, {{0.5f, 1}}), sequence_record("NSI1", 3, {{0, -7}, {1.5f, 12}}),
          sequence_record("NSU1", 0, {{0, 4000000000.0}}), sequence_record("NSF1", 1, {{-1, 0.25}, {2, 8}}),
          sequence_record("LSF1", 9, {{0, 0}, {1, 10}, {3, 30}})}) {
        EXPECT_EQ(written_record(read_one(record)), chunk("VSRC", record));
    }
}

TEST(SampleSequenceRecords, SubChunksInAnyOrderLaterOnesReplacingEarlier) {
    // Unsorted samples, a repeated time (the first read stays), the mode
    // after the samples, an unknown sub-chunk, a bool byte of 2.
    const source_ptr s = read_one(chunk(
        "NSF1", chunk("SAMP", sample_bytes("NSF1", 2, 30) + sample_bytes("NSF1", 0, 10) + sample_bytes("NSF1", 2, 99)) +
                    chunk("JUNK", "abc") + chunk("EXPM", be32(1))));
    EXPECT_EQ(value_at<float>(s, 1.0f), 10.0f);
    EXPECT_EQ(value_at<float>(s, 2.0f), 30.0f);
    EXPECT_EQ(written_record(s), chunk("VSRC", sequence_record("NSF1", 1, {{0, 10}, {2, 30}})));

    const source_ptr twice =
        read_one(chunk("NSI1", chunk("SAMP", sample_bytes("NSI1", 0, 1)) + chunk("SAMP", sample_bytes("NSI1", 5, 2))));
    EXPECT_EQ(value_at<int>(twice, 0.0f), 2);

    const source_ptr flag = read_one(chunk("NSB1", chunk("SAMP", be_float(0) + "\x02")));
    EXPECT_TRUE(value_at<bool>(flag, 0.0f));
}

TEST(SampleSequenceRecords, NaNTimesAreOrderedAfterEveryOtherTime) {
    const source_ptr s = read_one(chunk(
        "LSF1", chunk("SAMP", sample_bytes("LSF1", NAN, 50) + sample_bytes("LSF1", 0, 0) + sample_bytes("LSF1", 1, 10))));
    EXPECT_EQ(value_at<float>(s, 0.5f), 5.0f);
    EXPECT_EQ(value_at<float>(s, NAN), 50.0f);
}

struct malformed_case {
    const char* name;
    std::string record;
    std::string message;
};

void PrintTo(const malformed_case& c, std::ostream* os) { *os << c.name; }

class MalformedSequences : public ::testing::TestWithParam<malformed_case> {};

TEST_P(MalformedSequences, FailWithTheSubChunksReadPastEndError) {
    auto r = records(GetParam().record);
    EXPECT_EQ(error_message([&] { r.next_record(); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedSequences,
    ::testing::Values(
        malformed_case{"empty_mode", chunk("NSF1", chunk("EXPM", "")), "Attempted to read past end of IFF chunk \"EXPM\""},
        malformed_case{"time_without_value", chunk("NSI1", chunk("SAMP", be_float(1))),
                       "Attempted to read past end of IFF chunk \"SAMP\""},
        malformed_case{"bool_without_byte", chunk("NSB1", chunk("SAMP", be_float(0) + "\x01" + be_float(1))),
                       "Attempted to read past end of IFF chunk \"SAMP\""},
        malformed_case{"linear_value_cut_short", chunk("LSF1", chunk("SAMP", be_float(1) + "\x01\x02")),
                       "Attempted to read past end of IFF chunk \"SAMP\""},
        malformed_case{"bezier_key_of_27_bytes", chunk("CBF1", chunk("SAMP", std::string(27, '\0'))),
                       "Attempted to read past end of IFF chunk \"SAMP\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SampleSequenceRecords, AFailedSampleChunkKeepsTheSamplesOfEarlierOnes) {
    non_uniform_sample_sequence_value_source<float> s;
    auto r = records(chunk("NSF1", chunk("SAMP", sample_bytes("NSF1", 0, 4)) + chunk("SAMP", be_float(3))));
    zel::scenestore::chunk_reader record(r.outer);
    EXPECT_EQ(error_message([&] { s.read(record, r.context); }), "Attempted to read past end of IFF chunk \"SAMP\"");
    EXPECT_EQ(s.value(10.0f), 4.0f);
}

// --- Bezier curves -------------------------------------------------------

std::string key_bytes(const bezier_key& k) {
    return be_float(k.time) + be_float(k.in_value) + be_float(k.out_value) + be_float(k.in_time_offset) +
           be_float(k.out_time_offset) + be_float(k.in_value_offset) + be_float(k.out_value_offset);
}

std::string bezier_record(std::int32_t mode, const std::vector<bezier_key>& keys) {
    std::string samp;
    for (const bezier_key& k : keys) samp += key_bytes(k);
    return chunk("CBF1", chunk("EXPM", be32(static_cast<std::uint32_t>(mode))) + chunk("SAMP", samp));
}

// From (0, -5 | 0) to (3, 30 | 35); control points at thirds of the segment
// in time and in value, so the segment is the straight line from 0 to 30.
// The end tangents have slope 10.
const std::vector<bezier_key> straight_keys = {{0, -5, 0, -1, 1, -10, 10}, {3, 30, 35, -1, 1, -10, 10}};

struct bezier_case {
    const char* name;
    std::int32_t mode;
    float time;
    float expected;
    float tolerance;
};

void PrintTo(const bezier_case& c, std::ostream* os) { *os << c.name; }

class BezierValues : public ::testing::TestWithParam<bezier_case> {};

TEST_P(BezierValues, EvaluateAtTheTime) {
    const bezier_case& c = GetParam();
    const source_ptr s = read_one(bezier_record(c.mode, straight_keys));
    EXPECT_NEAR(value_at<float>(s, c.time), c.expected, c.tolerance);
    EXPECT_NEAR(value_at<float>(source_ptr(s->clone()), c.time), c.expected, c.tolerance);
}

// Within the segment the time is found to 1e-4, which the slope 10 turns
// into 1e-3 in value.
INSTANTIATE_TEST_SUITE_P(
    Table, BezierValues,
    ::testing::Values(bezier_case{"at_first_key_gives_its_in_value", 0, 0.0f, -5.0f, 0.0f},
                      bezier_case{"at_last_key_gives_its_out_value", 0, 3.0f, 35.0f, 0.0f},
                      bezier_case{"straight_segment_third", 0, 1.0f, 10.0f, 1.5e-3f},
                      bezier_case{"straight_segment_middle", 0, 1.5f, 15.0f, 1.5e-3f},
                      bezier_case{"straight_segment_near_end", 0, 2.9f, 29.0f, 1.5e-3f},
                      bezier_case{"held_before", 0, -2.0f, -5.0f, 0.0f},
                      bezier_case{"held_after", 0, 7.0f, 35.0f, 0.0f},
                      bezier_case{"unknown_mode_holds", 12, 7.0f, 35.0f, 0.0f},
                      bezier_case{"tangent_line_before", 1, -1.0f, -15.0f, 0.0f},
                      bezier_case{"tangent_line_after", 1, 4.0f, 45.0f, 0.0f},
                      bezier_case{"repeat", 2, 4.5f, 15.0f, 1.5e-3f},
                      bezier_case{"repeat_with_offset", 3, 4.5f, 50.0f, 1.5e-3f},
                      bezier_case{"repeat_with_offset_before_start", 3, -1.5f, -30.0f, 1.5e-3f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BezierCurves, AnEasedSegmentFollowsItsCubic) {
    // Time control points at thirds keep the time linear in u; the value
    // control points (0, 0, 30, 30) ease in and out: V(u) = 90u^2 - 60u^3.
    const source_ptr s = read_one(bezier_record(0, {{0, 0, 0, -1, 1, 0, 0}, {3, 30, 30, -1, 1, 0, 0}}));
    for (float t : {0.3f, 1.0f, 1.5f, 2.2f}) {
        const float u = t / 3.0f;
        EXPECT_NEAR(value_at<float>(s, t), 90 * u * u - 60 * u * u * u, 2e-3f) << t;
    }
    EXPECT_EQ(cubic_bezier_sequence_value_source<float>::cubic(0, 10, 20, 30, 0.5f), 15.0f);
}

TEST(BezierCurves, KeysStayInFileOrderAndAreWrittenBackUnchanged) {
    const std::string record = bezier_record(2, {straight_keys[1], straight_keys[0]});
    const source_ptr s = read_one(record);
    ASSERT_EQ(std::dynamic_pointer_cast<cubic_bezier_sequence_value_source<float>>(s)->keys().size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<cubic_bezier_sequence_value_source<float>>(s)->keys()[0].time, 3.0f);
    EXPECT_EQ(written_record(s), chunk("VSRC", record));
    // Out of order the search still only picks keys, and nothing fails.
    for (float t : {-1.0f, 0.0f, 1.5f, 3.0f, 9.0f}) EXPECT_TRUE(std::isfinite(value_at<float>(s, t))) << t;
}

TEST(BezierCurves, DegenerateCurvesGiveAKeysValueOrZero) {
    // One key repeats over [1, 2): its in value at it, its out value after.
    const source_ptr one = read_one(bezier_record(2, {{1, 4, 6, -1, 1, 0, 0}}));
    EXPECT_EQ(value_at<float>(one, 0.0f), 4.0f);
    EXPECT_EQ(value_at<float>(one, 1.0f), 4.0f);
    EXPECT_EQ(value_at<float>(one, 2.5f), 6.0f);
    // Two keys at the same time in a repeat mode: a zero range.
    const source_ptr flat = read_one(bezier_record(2, {{1, 4, 6, -1, 1, 0, 0}, {1, 7, 8, -1, 1, 0, 0}}));
    EXPECT_EQ(value_at<float>(flat, 3.0f), 4.0f);
    // No keys, read or new, in every mode.
    for (std::int32_t mode : {0, 1, 2, 3})
        for (float t : {-1.0f, 0.0f, 2.0f}) EXPECT_EQ(value_at<float>(read_one(bezier_record(mode, {})), t), 0.0f);
}

}  // namespace
