// Wavelet sequences: decoding checked against hand-computed levels and
// against polynomials the wavelet reproduces, block checks on forged
// records, evaluation between and beyond the samples, clones and records.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/zel/scenestore/tests/record_io.hpp"
#include "engine/zel/scenestore/uniform_wavelet_sample_sequence_value_source.hpp"
#include "engine/zel/scenestore/wavelet_block_errors.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace {

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using zel::testing::error_message;
using wavelet = uniform_cubic_wavelet_float_source;

struct block {
    std::uint32_t first;
    std::uint32_t count;
};

std::string floats(const std::vector<float>& values) {
    std::string out;
    for (float v : values) out += be_float(v);
    return out;
}

std::string blocks(const std::vector<block>& list) {
    std::string out;
    for (const block& b : list) out += be32(b.first) + be32(b.count);
    return out;
}

// The record as the writer orders it.
std::string wavelet_record(float start, float duration, std::uint32_t size, bool cyclic,
                           const std::vector<float>& coefficients, const std::vector<block>& list) {
    return chunk("UCWF", chunk("STRT", be_float(start)) + chunk("SDUR", be_float(duration)) +
                             chunk("SIZE", be32(size)) + chunk("CYCL", cyclic ? "\x01" : std::string(1, '\0')) +
                             chunk("COEF", floats(coefficients)) + chunk("BLKS", blocks(list)));
}

// All coefficients stored as one block.
std::string dense_record(const std::vector<float>& coefficients, float start = 0.0f, float duration = 1.0f,
                         bool cyclic = false) {
    return wavelet_record(start, duration, static_cast<std::uint32_t>(coefficients.size()), cyclic, coefficients,
                          {{0, static_cast<std::uint32_t>(coefficients.size())}});
}

std::shared_ptr<wavelet> read_wavelet(const std::string& record) {
    auto r = records(record);
    return std::dynamic_pointer_cast<wavelet>(r.next_record());
}

std::vector<float> decoded(const wavelet& w) {
    return w.coefficients() ? wavelet::reconstruction(w.coefficients()).samples() : std::vector<float>();
}

TEST(WaveletDecoding, BelowEightSamplesTheCoefficientsAreTheSamples) {
    for (std::size_t n = 1; n < 8; ++n) {
        std::vector<float> values;
        for (std::size_t i = 0; i < n; ++i) values.push_back(static_cast<float>(i * i) - 3.0f);
        EXPECT_EQ(decoded(*read_wavelet(dense_record(values))), values) << n;
    }
}

TEST(WaveletDecoding, EightSamplesWithoutDetailsFollowTheCubicThroughTheCoarseSamples) {
    // The cubic through (0, c0), (2, c1), (4, c2), (6, c3), extrapolated at 7.
    const auto f = [](float x) { return 0.25f * x * x * x - 2.0f * x * x + 3.0f * x + 1.0f; };
    const auto w = read_wavelet(wavelet_record(0, 1, 8, false, {f(0), f(2), f(4), f(6)}, {{0, 4}}));
    const std::vector<float> s = decoded(*w);
    ASSERT_EQ(s.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(s[i], f(static_cast<float>(i)), 1e-4f) << i;
}

TEST(WaveletDecoding, OneDetailSpreadsByTheUpdateAndPredictionWeights) {
    // Worked by hand from the weight tables: a detail of 32 at the first
    // detail slot of an 8-sample level, and at the last detail slot of a
    // 9-sample level (which uses the extra update row).
    EXPECT_EQ(decoded(*read_wavelet(wavelet_record(0, 1, 8, false, {32}, {{4, 1}}))),
              (std::vector<float>{-5, 32, 1, 0, -1, 0, 5, 16}));
    EXPECT_EQ(decoded(*read_wavelet(wavelet_record(0, 1, 9, false, {32}, {{8, 1}}))),
              (std::vector<float>{-1, 0, 1, 0, -5, -16, -35, -32, -105}));
}

TEST(WaveletDecoding, ACubicOverManyLevelsNeedsOnlyItsCoarsestSamples) {
    // 100 -> 50 -> 25 -> 13 -> 7: the coarsest level holds f(16h), every
    // detail of a cubic is zero, so only seven coefficients are stored.
    const auto f = [](double x) { return 0.0005 * x * x * x - 0.04 * x * x + 0.7 * x - 2.0; };
    std::vector<float> coarse;
    for (int h = 0; h < 7; ++h) coarse.push_back(static_cast<float>(f(16.0 * h)));
    const auto w = read_wavelet(wavelet_record(0, 1, 100, false, coarse, {{0, 7}}));
    const std::vector<float> s = decoded(*w);
    ASSERT_EQ(s.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_NEAR(s[i], f(i), 2e-3) << i;
}

// The forward transform by lifting, the inverse of the decode: details are
// the odd samples minus their prediction from the even ones, the coarse
// level the even samples plus the update from the details.
void encode_level(std::vector<double> samples, std::vector<float>& out) {
    const std::size_t c = samples.size();
    if (c < 8) {
        for (std::size_t i = 0; i < c; ++i) out[i] = static_cast<float>(samples[i]);
        return;
    }
    const std::size_t cs = (c + 1) / 2, ds = c / 2;
    using traits = zel::math::wavelet::cubic_traits;
    std::vector<double> details(ds), coarse(cs);
    for (std::size_t h = 0; h < ds; ++h) {
        const std::size_t m = std::min(std::max<std::size_t>(h, 1), cs - 3);
        double p = 0;
        for (std::size_t i = 0; i < 4; ++i) p += traits::prediction[h - m + 1][i] * samples[2 * (m - 1 + i)];
        details[h] = samples[2 * h + 1] - p;
    }
    for (std::size_t h = 0; h < cs; ++h) {
        const std::size_t m = std::min(std::max<std::size_t>(h, 2), ds - 2);
        double u = 0;
        for (std::size_t i = 0; i < 4; ++i) u += traits::update[h - m + 2][i] * details[m - 2 + i];
        coarse[h] = samples[2 * h] + u;
    }
    for (std::size_t h = 0; h < ds; ++h) out[cs + h] = static_cast<float>(details[h]);
    encode_level(coarse, out);
}

TEST(WaveletDecoding, InvertsTheForwardTransformAtEverySize) {
    for (std::size_t n : {8u, 9u, 15u, 16u, 17u, 64u, 101u, 1000u}) {
        std::vector<double> samples(n);
        for (std::size_t i = 0; i < n; ++i) samples[i] = std::sin(0.37 * i) * 5.0 + ((i * 7919) % 13) * 0.1;
        std::vector<float> coefficients(n);
        encode_level(samples, coefficients);
        const std::vector<float> s = decoded(*read_wavelet(dense_record(coefficients)));
        ASSERT_EQ(s.size(), n);
        for (std::size_t i = 0; i < n; ++i) ASSERT_NEAR(s[i], samples[i], 1e-3) << "size " << n << " sample " << i;
    }
}

struct block_case {
    const char* name;
    std::string record;
    std::string message;
};

void PrintTo(const block_case& c, std::ostream* os) { *os << c.name; }

class WaveletBlockChecks : public ::testing::TestWithParam<block_case> {};

TEST_P(WaveletBlockChecks, RefuseTheRecord) {
    auto r = records(GetParam().record);
    EXPECT_EQ(error_message([&] { r.next_record(); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WaveletBlockChecks,
    ::testing::Values(
        block_case{"block_past_the_size", wavelet_record(0, 1, 12, false, std::vector<float>(20, 1.0f), {{10, 5}}),
                   "Too many values in block (5, only 2 values needed)"},
        block_case{"first_index_plus_count_would_wrap",
                   wavelet_record(0, 1, 10, false, std::vector<float>(4, 1.0f), {{1, 0xFFFFFFFFu}}),
                   "Too many values in block (4294967295, only 9 values needed)"},
        block_case{"first_index_past_the_size", wavelet_record(0, 1, 10, false, {1}, {{12, 0}}),
                   "Too many values in block (0, only -2 values needed)"},
        block_case{"blocks_before_the_size",
                   chunk("UCWF", chunk("COEF", floats({1})) + chunk("BLKS", blocks({{0, 1}})) + chunk("SIZE", be32(8))),
                   "Too many values in block (1, only 0 values needed)"},
        block_case{"more_values_than_coefficients",
                   wavelet_record(0, 1, 10, false, {1, 2}, {{0, 2}, {5, 1}}),
                   "Invalid value count in block (1, 0 values available)"},
        block_case{"coefficients_shrunk_after_the_blocks",
                   chunk("UCWF", chunk("SIZE", be32(8)) + chunk("COEF", floats({1, 2, 3, 4})) +
                                     chunk("BLKS", blocks({{0, 4}})) + chunk("COEF", floats({1}))),
                   "Invalid value count in block (4, 1 values available)"},
        block_case{"size_shrunk_after_the_blocks",
                   chunk("UCWF", chunk("SIZE", be32(10)) + chunk("COEF", floats({1, 2, 3, 4})) +
                                     chunk("BLKS", blocks({{6, 4}})) + chunk("SIZE", be32(8))),
                   "Too many values in block (4, only 2 values needed)"},
        block_case{"empty_coefficients", chunk("UCWF", chunk("COEF", "")),
                   "Attempted to read past end of IFF chunk \"COEF\""},
        block_case{"block_cut_short", chunk("UCWF", chunk("SIZE", be32(8)) + chunk("BLKS", be32(0) + "\x01")),
                   "(no error)"},
        block_case{"start_without_value", chunk("UCWF", chunk("STRT", "ab")),
                   "Attempted to read past end of IFF chunk \"STRT\""},
        block_case{"as_many_samples_as_the_decode_keeps", chunk("UCWF", chunk("SIZE", be32(1u << 20))), "(no error)"},
        block_case{"more_samples_than_the_decode_keeps", chunk("UCWF", chunk("SIZE", be32((1u << 20) + 1))),
                   "Too many samples in wavelet sequence (1048577, at most 1048576)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaveletRecords, AFailedReadLeavesThePreviousContent) {
    wavelet w;
    auto good = records(dense_record({1, 2, 3}, 10.0f, 0.5f));
    {
        zel::scenestore::chunk_reader record(good.outer);
        w.read(record, good.context);
    }
    auto bad = records(wavelet_record(0, 1, 12, false, {1, 2}, {{10, 5}}));
    zel::scenestore::chunk_reader record(bad.outer);
    try {
        w.read(record, bad.context);
        FAIL();
    } catch (const detail::too_many_values_in_block& e) {
        const detail::too_many_values_in_block copy(e);
        EXPECT_EQ(copy.message(), e.message());
        EXPECT_EQ(copy.contexts().size(), 1u);
    }
    EXPECT_EQ(w.start(), 10.0f);
    EXPECT_EQ(w.value(10.5f), 2.0f);
}

struct evaluation_case {
    const char* name;
    float time;
    float expected;
};

void PrintTo(const evaluation_case& c, std::ostream* os) { *os << c.name; }

class WaveletEvaluation : public ::testing::TestWithParam<evaluation_case> {};

// Samples 1, 2, 4, 8, 16 at 10, 10.5, 11, 11.5, 12.
TEST_P(WaveletEvaluation, InterpolatesBetweenSamplesAndHoldsTheEnds) {
    const auto w = read_wavelet(dense_record({1, 2, 4, 8, 16}, 10.0f, 0.5f));
    EXPECT_EQ(w->value(GetParam().time), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, WaveletEvaluation,
                         ::testing::Values(evaluation_case{"before_start", 3.0f, 1},
                                           evaluation_case{"at_start", 10.0f, 1},
                                           evaluation_case{"at_sample_2", 11.0f, 4},
                                           evaluation_case{"at_the_last_sample", 12.0f, 16},
                                           evaluation_case{"between", 10.25f, 1.5f},
                                           evaluation_case{"three_quarters", 11.375f, 7},
                                           evaluation_case{"after_the_end", 50.0f, 16},
                                           evaluation_case{"nan_time", NAN, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaveletEvaluation, CyclicSequencesRepeatFromTheStart) {
    const auto w = read_wavelet(dense_record({0, 10, 20, 30, 40}, 0.0f, 1.0f, true));
    EXPECT_TRUE(w->cyclic());
    EXPECT_EQ(w->value(5.5f), w->value(1.5f));
    EXPECT_EQ(w->value(5.5f), 15.0f);
    EXPECT_EQ(w->value(8.0f), 0.0f);
    // The remainder keeps the time's sign, so negative times hold the start.
    EXPECT_EQ(w->value(-1.0f), 0.0f);
    // One sample has no period.
    EXPECT_EQ(read_wavelet(dense_record({7}, 0.0f, 1.0f, true))->value(3.0f), 7.0f);
}

TEST(WaveletEvaluation, EmptySequencesGiveZero) {
    wavelet fresh;
    EXPECT_EQ(fresh.value(1.0f), 0.0f);
    EXPECT_FALSE(fresh.is_constant());
    EXPECT_EQ(read_wavelet(wavelet_record(0, 1, 0, false, {1}, {}))->value(1.0f), 0.0f);
    // Zero duration: every time at or after the start is past the end.
    EXPECT_EQ(read_wavelet(dense_record({3, 4}, 1.0f, 0.0f))->value(1.0f), 3.0f);
    EXPECT_EQ(read_wavelet(dense_record({3, 4}, 1.0f, 0.0f))->value(2.0f), 4.0f);
}

TEST(WaveletSources, ClonesShareTheCoefficientsAndKeepThemWhenTheSourceIsReadAgain) {
    std::vector<float> coefficients(40);
    for (std::size_t i = 0; i < coefficients.size(); ++i) coefficients[i] = std::cos(0.3f * i);
    const auto w = read_wavelet(dense_record(coefficients, 2.0f, 0.25f, true));
    const auto copy = std::dynamic_pointer_cast<wavelet>(source_ptr(w->clone()));
    EXPECT_EQ(copy->coefficients(), w->coefficients());
    EXPECT_TRUE(copy->cyclic());
    for (float t = -1.0f; t < 15.0f; t += 0.37f) EXPECT_EQ(copy->value(t), w->value(t)) << t;

    const float before = copy->value(3.1f);
    auto again = records(dense_record({100, 200}));
    zel::scenestore::chunk_reader record(again.outer);
    w->read(record, again.context);
    EXPECT_EQ(w->value(0.5f), 150.0f);
    EXPECT_EQ(copy->value(3.1f), before);
}

TEST(WaveletRecords, AreWrittenInTheWritersOrder) {
    // Sparse: two blocks of a 12-sample sequence.
    const std::string record = wavelet_record(1.5f, 0.125f, 12, true, {1, 2, 3}, {{0, 2}, {9, 1}});
    const auto w = read_wavelet(record);
    EXPECT_EQ(written_record(w), chunk("VSRC", record));
    // Unknown sub-chunks are skipped; the written record leaves them out.
    const auto with_junk = read_wavelet(chunk("UCWF", chunk("JUNK", "x") + chunk("SIZE", be32(1)) +
                                                          chunk("COEF", floats({5})) + chunk("BLKS", blocks({{0, 1}}))));
    EXPECT_EQ(written_record(with_junk), chunk("VSRC", wavelet_record(0, 1, 1, false, {5}, {{0, 1}})));
}

TEST(WaveletRecords, ASourceWithoutCoefficientsWritesARecordThatReadsBack) {
    const source_ptr made = animatable_value_source_base::create(zel::iff_chunk_id("UCWF"));
    const std::string expected =
        chunk("VSRC", chunk("UCWF", chunk("STRT", be_float(0)) + chunk("SDUR", be_float(1)) + chunk("SIZE", be32(0)) +
                                        chunk("CYCL", std::string(1, '\0')) + chunk("BLKS", "")));
    EXPECT_EQ(written_record(made), expected);
    auto r = zel::scenestore::testing::chunk_bytes(expected);
    const source_ptr back = r.next_record();
    EXPECT_EQ(value_at<float>(back, 0.0f), 0.0f);
    EXPECT_EQ(written_record(back), expected);
}

}  // namespace
