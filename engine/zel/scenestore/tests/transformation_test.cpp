// Transformations: each kind's matrix, records read from independent bytes
// and written back, simplification while a sequence is read, and malformed
// records.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "engine/zel/math/matrix_helpers.hpp"
#include "engine/zel/scenestore/oriented_scaling.hpp"
#include "engine/zel/scenestore/tests/record_io.hpp"
#include "engine/zel/scenestore/transformation_factory.hpp"
#include "engine/zel/scenestore/transformation_sequence.hpp"
#include "engine/zel/tests/error_message.hpp"

namespace {

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using zel::iff_chunk_id;
using zel::math::matrix4;
using zel::testing::error_message;

constexpr float half_pi = std::numbers::pi_v<float> / 2;

std::string cof3(float x, float y, float z) { return chunk("COF3", be_float(x) + be_float(y) + be_float(z)); }
std::string cof4(float x, float y, float z, float w) {
    return chunk("COF4", be_float(x) + be_float(y) + be_float(z) + be_float(w));
}
std::string cof1(float v) { return chunk("COF1", be_float(v)); }
// (x, y, z) with y stepping from y0 to y1 at time 1: an animated amount.
std::string animated3(float x, float y0, float y1, float z) {
    const std::string step = chunk("NSF1", chunk("EXPM", be32(0)) +
                                               chunk("SAMP", be_float(0) + be_float(y0) + be_float(1) + be_float(y1)));
    return chunk("VEF3", cof1(x) + step + cof1(z));
}

std::string translation_of(float x, float y, float z) { return chunk("TRAN", chunk("AMNT", cof3(x, y, z))); }
std::string rotation_of(float a, float b, float c) { return chunk("ROTA", chunk("AMNT", cof3(a, b, c))); }
std::string quaternion_of(float x, float y, float z, float w) { return chunk("RQTN", chunk("AMNT", cof4(x, y, z, w))); }
std::string scaling_of(float x, float y, float z) { return chunk("SCAL", chunk("AMNT", cof3(x, y, z))); }
std::string sequence_of(const std::vector<std::string>& elements) {
    std::string content;
    for (const std::string& e : elements) content += chunk("TRAN", e);
    return chunk("TSEQ", content);
}
std::string oriented_of(const std::string& rotation, const std::string& amount) {
    return chunk("OSCL", chunk("ROTA", rotation) + chunk("AMNT", amount));
}
std::string matrix_floats(const std::vector<float>& values) {
    std::string out;
    for (float v : values) out += be_float(v);
    return out;
}

// The id of the first four characters (of a record: its own id).
std::uint32_t id_of(const std::string& text) {
    std::uint32_t id = 0;
    for (int i = 0; i < 4; ++i) id = id << 8 | static_cast<unsigned char>(text[i]);
    return id;
}

std::shared_ptr<transformation> read_one(const std::string& record) {
    chunk_bytes bytes(chunk("LTRN", record));
    return read_transformation(bytes.outer, bytes.context);
}

std::string written(const transformation& t) {
    exporter_context context;
    return written_into_chunk([&](zel::iff_chunk_writer& outer) { write_transformation(outer, t, context); });
}

matrix4 rows(const std::vector<float>& values) {
    matrix4 m;
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = values[i];
    return m;
}

void expect_near(const matrix4& actual, const matrix4& expected, float tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << "(" << r << ", " << c << ")";
}

struct evaluation_case {
    const char* name;
    std::string record;
    std::vector<float> expected;
};

void PrintTo(const evaluation_case& c, std::ostream* os) { *os << c.name; }

class TransformationValues : public ::testing::TestWithParam<evaluation_case> {};

TEST_P(TransformationValues, EvaluateToTheirMatrix) {
    const auto t = read_one(GetParam().record);
    expect_near(t->evaluate(0.5f), rows(GetParam().expected), 1e-6f);
    // The defaults of multiply_right and multiply_left are the products.
    matrix4 right = rows({1, 2, 0, 1, 0, 1, 0, 2, 3, 0, 1, 0, 0, 0, 0, 1});
    matrix4 left = right;
    t->multiply_right(right, 0.5f);
    t->multiply_left(left, 0.5f);
    expect_near(right, zel::math::multiply(rows({1, 2, 0, 1, 0, 1, 0, 2, 3, 0, 1, 0, 0, 0, 0, 1}), t->evaluate(0.5f)),
                1e-5f);
    expect_near(left, zel::math::multiply(t->evaluate(0.5f), rows({1, 2, 0, 1, 0, 1, 0, 2, 3, 0, 1, 0, 0, 0, 0, 1})),
                1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TransformationValues,
    ::testing::Values(
        evaluation_case{"translation", translation_of(1, 2, 3), {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}},
        evaluation_case{"rotation_about_z", rotation_of(0, 0, half_pi), {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        evaluation_case{"rotation_about_x", rotation_of(half_pi, 0, 0), {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
        // First about x, then about y: Ry x Rx.
        evaluation_case{"rotation_x_then_y", rotation_of(half_pi, half_pi, 0),
                        {0, 1, 0, 0, 0, 0, -1, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
        evaluation_case{"quaternion_is_normalised", quaternion_of(0, 0, 0, 2),
                        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        evaluation_case{"zero_quaternion_is_used_as_it_is", quaternion_of(0, 0, 0, 0),
                        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        evaluation_case{"quaternion_about_z", quaternion_of(0, 0, std::sin(half_pi / 2), std::cos(half_pi / 2)),
                        {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        evaluation_case{"scaling", scaling_of(2, -3, 4), {2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}},
        evaluation_case{"scaling_clamps_tiny_factors", scaling_of(0, 0.00005f, -0.00005f),
                        {0.0001f, 0, 0, 0, 0, 0.0001f, 0, 0, 0, 0, -0.0001f, 0, 0, 0, 0, 1}},
        evaluation_case{"matrix_scaling_is_not_clamped",
                        chunk("MSCL", chunk("AMNT", cof1(1) + cof1(2) + cof1(3) + cof1(4) + cof1(0) + cof1(6) +
                                                        cof1(7) + cof1(8) + cof1(9))),
                        {1, 2, 3, 0, 4, 0, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1}},
        evaluation_case{"constant_matrix",
                        chunk("CMTN", chunk("CMTN", matrix_floats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                                   15, 16}))),
                        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        // The rotation acts first: (1, 0, 0) -> (0, 1, 0) -> (1, 3, 3).
        evaluation_case{"sequence_translate_after_rotating",
                        sequence_of({translation_of(1, 2, 3), rotation_of(0, 0, half_pi)}),
                        {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}},
        evaluation_case{"empty_sequence", sequence_of({}), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        // Scaling by 3 along the rotated x axis, which is y.
        evaluation_case{"oriented_scaling", oriented_of(rotation_of(0, 0, half_pi), animated3(3, 1, 1, 1)),
                        {1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        evaluation_case{"only_unknown_children_keep_the_defaults", chunk("TRAN", chunk("XAMT", cof3(1, 1, 1))),
                        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Transformations, ASequenceMapsAPointByItsLastElementFirst) {
    const auto t = read_one(sequence_of({translation_of(1, 2, 3), rotation_of(0, 0, half_pi)}));
    const matrix4 m = t->evaluate(0.0f);
    const float p[4] = {1, 0, 0, 1};
    float q[4] = {};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) q[r] += m[r][c] * p[c];
    EXPECT_NEAR(q[0], 1, 1e-6f);
    EXPECT_NEAR(q[1], 3, 1e-6f);
    EXPECT_NEAR(q[2], 3, 1e-6f);
}

TEST(Transformations, TranslationMultipliesFromTheLeftByAddingToTheTranslationColumnOnly) {
    const auto t = read_one(translation_of(1, 2, 3));
    matrix4 m = rows({1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 2, 2, 2, 2});
    t->multiply_left(m, 0.0f);
    EXPECT_EQ(m, rows({1, 0, 0, 6, 0, 1, 0, 8, 0, 0, 1, 10, 2, 2, 2, 2}));
}

struct record_case {
    const char* name;
    std::string record;
};

void PrintTo(const record_case& c, std::ostream* os) { *os << c.name; }

class TransformationRecords : public ::testing::TestWithParam<record_case> {};

TEST_P(TransformationRecords, AreWrittenBackAsTheBytesTheyWereReadFrom) {
    const auto t = read_one(GetParam().record);
    EXPECT_EQ(written(*t), chunk("OUTR", GetParam().record));
    EXPECT_EQ(transformation_type_id(*t), id_of(GetParam().record));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TransformationRecords,
    ::testing::Values(
        record_case{"translation", translation_of(1, -2, 0.5f)},
        record_case{"rotation", rotation_of(0.25f, 0, 1)},
        record_case{"animated_rotation", chunk("ROTA", chunk("AMNT", animated3(0, 0, 1, 0)))},
        record_case{"quaternion", quaternion_of(0, 0, 1, 1)},
        record_case{"scaling", scaling_of(1, 2, 3)},
        record_case{"matrix_scaling", chunk("MSCL", chunk("AMNT", cof1(1) + cof1(2) + cof1(3) + cof1(4) + cof1(5) +
                                                                      cof1(6) + cof1(7) + cof1(8) + cof1(9)))},
        record_case{"oriented_scaling", oriented_of(rotation_of(0, 0, 1), cof3(2, 1, 1))},
        record_case{"constant_matrix",
                    chunk("CMTN", chunk("CMTN", matrix_floats({1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6, 0, 0, 0, 1})))},
        record_case{"nested_sequence",
                    sequence_of({translation_of(1, 2, 3), sequence_of({scaling_of(2, 2, 2)}), rotation_of(0, 1, 0)})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransformationSequences, DropIdentityElementsWhenRead) {
    const auto read = read_one(sequence_of({rotation_of(0, 0, 0), quaternion_of(0, 0, 0, 1),
                                            oriented_of(rotation_of(0, 0, 0), cof3(1, 1, 1)),
                                            oriented_of(quaternion_of(0, 0, 0, 1), cof3(1, 1, 1))}));
    const auto sequence = std::dynamic_pointer_cast<transformation_sequence>(read);
    ASSERT_TRUE(sequence);
    EXPECT_TRUE(sequence->elements.empty());
    EXPECT_EQ(written(*sequence), chunk("OUTR", chunk("TSEQ", "")));

    // Translations by zero and scalings by one stay; so does an animated
    // zero rotation.
    const auto kept = std::dynamic_pointer_cast<transformation_sequence>(read_one(sequence_of(
        {translation_of(0, 0, 0), scaling_of(1, 1, 1), chunk("ROTA", chunk("AMNT", animated3(0, 0, 0, 0)))})));
    EXPECT_EQ(kept->elements.size(), 3u);
    EXPECT_TRUE(kept->is_animated());
    EXPECT_FALSE(read_one(sequence_of({translation_of(0, 0, 0)}))->is_animated());
}

TEST(OrientedScaling, AConstantOneIsCachedUnclampedAndAnAnimatedOneClamped) {
    const auto constant = std::dynamic_pointer_cast<oriented_scaling>(read_one(oriented_of(rotation_of(0, 0, 0), cof3(2, 0, 1))));
    EXPECT_EQ(constant->simplified(constant), constant);
    EXPECT_TRUE(constant->has_cached_matrix);
    EXPECT_EQ(constant->evaluate(5.0f), rows({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    // The same value through a source that is not constant.
    const auto animated =
        std::dynamic_pointer_cast<oriented_scaling>(read_one(oriented_of(rotation_of(0, 0, 0), animated3(2, 0, 0, 1))));
    EXPECT_EQ(animated->simplified(animated), animated);
    EXPECT_FALSE(animated->has_cached_matrix);
    EXPECT_EQ(animated->evaluate(5.0f), rows({2, 0, 0, 0, 0, 0.0001f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(animated->is_animated());
}

TEST(OrientedScaling, AnAnimatedRotationIsNotCachedAndDoesNotMakeItAnimated) {
    const auto t = std::dynamic_pointer_cast<oriented_scaling>(
        read_one(oriented_of(chunk("ROTA", chunk("AMNT", animated3(0, 0, half_pi, 0))), cof3(1, 1, 1))));
    EXPECT_FALSE(t->is_animated());
    EXPECT_EQ(t->simplified(t), t);
    EXPECT_FALSE(t->has_cached_matrix);
    // Scaling by one under any rotation is the identity, up to rounding.
    expect_near(t->evaluate(1.0f), matrix4::identity(), 1e-6f);
}

TEST(OrientedScaling, WithoutARotationIsAClearError) {
    const auto t = read_one(chunk("OSCL", chunk("AMNT", cof3(2, 2, 2))));
    EXPECT_EQ(error_message([&] { t->evaluate(0.0f); }), "Oriented scaling without a rotation");
    EXPECT_EQ(error_message([&] { t->simplified(t); }), "Oriented scaling without a rotation");
    EXPECT_EQ(written(*t), chunk("OUTR", chunk("OSCL", chunk("AMNT", cof3(2, 2, 2)))));
    EXPECT_EQ(error_message([] { read_one(sequence_of({chunk("OSCL", "")})); }), "Oriented scaling without a rotation");
}

struct malformed_case {
    const char* name;
    std::string record;
    std::string message;
};

void PrintTo(const malformed_case& c, std::ostream* os) { *os << c.name; }

class MalformedTransformations : public ::testing::TestWithParam<malformed_case> {};

TEST_P(MalformedTransformations, FailToRead) {
    EXPECT_EQ(error_message([&] { read_one(GetParam().record); }), GetParam().message);
}

std::string deeply_nested(int levels) {
    std::string record = sequence_of({});
    for (int i = 0; i < levels; ++i) record = sequence_of({record});
    return record;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedTransformations,
    ::testing::Values(
        malformed_case{"matrix_of_15_floats", chunk("CMTN", chunk("CMTN", matrix_floats(std::vector<float>(15, 1)))),
                       "Attempted to read past end of IFF chunk \"CMTN\""},
        malformed_case{"unknown_kind", chunk("TRNS", ""), "Unsupported transformation type \"TRNS\""},
        malformed_case{"unknown_nested_kind", sequence_of({chunk("TRNS", "")}),
                       "Unsupported transformation type \"TRNS\""},
        malformed_case{"empty_amount", chunk("SCAL", chunk("AMNT", "")), "Attempted to read past end of IFF chunk \"AMNT\""},
        malformed_case{"matrix_scaling_of_eight", chunk("MSCL", chunk("AMNT", cof1(1) + cof1(2) + cof1(3) + cof1(4) +
                                                                                  cof1(5) + cof1(6) + cof1(7) + cof1(8))),
                       "Attempted to read past end of IFF chunk \"AMNT\""},
        malformed_case{"amount_of_another_type", chunk("SCAL", chunk("AMNT", cof1(2))),
                       "zel::scenestore::constant_value_source<float> is not convertible to zel::math::vector<float, 3>"},
        malformed_case{"nested_without_limit", deeply_nested(200), "Transformation records nested too deeply"},
        malformed_case{"nested_within_the_limit", deeply_nested(40), "(no error)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransformationFactory, MakesEveryKindAndKnowsItsId) {
    for (const char* id : {"TRAN", "ROTA", "RQTN", "SCAL", "MSCL", "OSCL", "CMTN", "TSEQ"}) {
        const std::uint32_t type = id_of(id);
        const auto made = make_transformation(type);
        EXPECT_EQ(transformation_type_id(*made), type) << id;
        EXPECT_FALSE(made->is_animated()) << id;
    }
    EXPECT_EQ(make_transformation(iff_chunk_id("CMTN"))->evaluate(3.0f), matrix4::identity());
    // A new quaternion is (0, 0, 0, 0); a new scaling clamps its zeros.
    EXPECT_EQ(make_transformation(iff_chunk_id("RQTN"))->evaluate(0.0f),
              rows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));

    struct foreign : transformation {
        matrix4 evaluate(float) const override { return matrix4::identity(); }
        void read(chunk_reader&, importer_context&) override {}
        void write(zel::iff_chunk_writer&, exporter_context&) const override {}
        bool is_animated() const override { return false; }
    };
    const foreign f;
    EXPECT_EQ(error_message([&] { transformation_type_id(f); }).rfind("No type id defined for ", 0), 0u);
    EXPECT_EQ(error_message([&] { written(f); }).find(", in transformation"),
              error_message([&] { written(f); }).size() - std::string(", in transformation").size());
}

}  // namespace
