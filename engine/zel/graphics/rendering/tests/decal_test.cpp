#include "engine/zel/graphics/rendering/decal.hpp"

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <memory>
#include <string>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/graphics_exception.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/rendering/tests/decal_fixtures.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace {

using namespace zel::graphics::rendering;
using namespace zel::graphics::rendering::testing;
using zel::math::float3;

void expect_near(const float3& actual, const float3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

void expect_near(const float* actual, std::initializer_list<float> expected, const std::string& what) {
    int i = 0;
    for (float e : expected) EXPECT_NEAR(actual[i++], e, 1e-5f) << what << " [" << i - 1 << "]";
}

class Decals : public ::testing::Test {
protected:
    zel::symbol_table symbols;
    decal_parameters parameters{symbols};
};

TEST_F(Decals, TheUnitSquareFitsItsTextureCoordinatesBilinearly) {
    const struct {
        const char* name;
        decal::uv_list coordinates;
        bool mirrored;
        float3 a;
        std::initializer_list<float> plane, u, v;
        float normal_z;
    } cases[] = {
        {"upright", uvs({{{0, 0}}, {{0, 1}}, {{1, 1}}, {{1, 0}}}), false, {1, 0, 0}, {1, 0, 1, 1, 0, 1},
         {0, 0, 1, 0}, {0, 1, 0, 0}, 1.0f},
        {"mirrored", uvs({{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}}), true, {-1, 0, 0}, {-1, 0, -1, 1, 0, 1},
         {0, -1, 0, 0}, {0, 0, 1, 0}, -1.0f},
    };
    for (const auto& c : cases) {
        const auto d = make_decal(symbols, parameters, square(), c.coordinates);
        const auto owner = make_decal_item({d});
        const decal_constants& r = d->gpu_record();
        EXPECT_EQ(d->uv_mirrored(), c.mirrored) << c.name;
        expect_near(r.axes, {c.a.x, 0, c.a.y, 1, c.a.z, 0}, std::string(c.name) + " axes");
        expect_near(r.plane_corners, c.plane, std::string(c.name) + " plane");
        expect_near(r.u, c.u, std::string(c.name) + " u");
        expect_near(r.v, c.v, std::string(c.name) + " v");
        expect_near(r.world_normal, {0, 0, c.normal_z}, std::string(c.name) + " normal");
        expect_near(r.world_direction, {0, 0, 1}, std::string(c.name) + " direction");
        expect_near(r.origin, {0, 0, 0}, std::string(c.name) + " origin");
        // Constant parameters went into the record at construction.
        expect_near(r.diffuse_color, {0.25f, 0.5f, 0.75f}, c.name);
        EXPECT_FLOAT_EQ(r.cutoff_distance, 10.0f);
        EXPECT_FLOAT_EQ(r.luminance_intensity, 2.0f);
        EXPECT_EQ(r.mode, 1);
    }
}

TEST_F(Decals, OffsetsMoveAllCornersByTheSameVectorBeforeTheFrame) {
    parameters.set("width_offset", 0.5f);
    const auto d = make_decal(symbols, parameters, square(2.0f, 1.0f));
    const auto owner = make_decal_item({d}, nullptr, translation(5, 0, 0));
    // Half the width of 2 is 1 along local x, then the item's placement.
    const float3 expected[] = {{6, 0, 0}, {8, 0, 0}, {8, 1, 0}, {6, 1, 0}};
    for (int i = 0; i < 4; ++i) expect_near(d->world_corners()[i], expected[i], "corner " + std::to_string(i));
    expect_near(d->gpu_record().origin, {6, 0, 0}, "origin");
}

TEST_F(Decals, AFourthCornerOffThePlaneIsMovedIntoIt) {
    const auto d = make_decal(symbols, parameters, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5f, 1, 3}});
    expect_near(d->corners()[3], {0.5f, 1, 0}, "corner 3");
    expect_near(d->corners()[0], {0, 0, 0}, "corner 0 stays");
}

TEST_F(Decals, DegenerateCornersFailTheirChecks) {
    zel::testing::log_capture quiet;
    const struct {
        decal::corner_list corners;
        const char* check;
    } cases[] = {
        {{{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, "l01 != 0.f && l02 != 0.f"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}}, "l01 != 0.f && l02 != 0.f"},
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, "norm_factor != 0.f"},
    };
    for (const auto& c : cases) {
        try {
            make_decal(symbols, parameters, c.corners);
            ADD_FAILURE() << "no error for " << c.check;
        } catch (const zel::exceptions::any_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.check), std::string::npos) << e.what();
        }
    }
}

TEST_F(Decals, MissingParametersAreReportedInOrder) {
    parameters.remove("mode");
    parameters.remove("cutoff_distance");
    try {
        make_decal(symbols, parameters);
        FAIL() << "no error";
    } catch (const zel::graphics::parameter_not_found& e) {
        EXPECT_STREQ(e.what(), "Parameter \"cutoff_distance\" not found.");
    }
}

TEST_F(Decals, TheModeIsADecimalInteger) {
    const struct {
        const char* text;
        int mode;  // -99: refused
    } cases[] = {{"2", 2}, {"+7", 7}, {"-3", -3}, {"x", -99}, {" 1", -99}, {"1.5", -99}, {"", -99}};
    for (const auto& c : cases) {
        parameters.set("mode", std::string(c.text));
        if (c.mode == -99) {
            EXPECT_THROW(make_decal(symbols, parameters), boost::bad_lexical_cast) << c.text;
        } else {
            EXPECT_EQ(make_decal(symbols, parameters)->gpu_record().mode, c.mode) << c.text;
        }
    }
}

TEST_F(Decals, AnUpdateBeforeTheItemGaveItsFrameIsRefused) {
    const auto d = make_decal(symbols, parameters, square(), uvs({{{0, 0}}, {{0, 1}}, {{1, 1}}, {{1, 0}}}), 2,
                              "poster");
    try {
        d->update(0.0f);
        FAIL() << "no error";
    } catch (const zel::graphics::graphics_error& e) {
        EXPECT_STREQ(e.what(), "Decal \"poster\" of item \"wall\" was updated before its item gave it a coordinate "
                               "frame");
    }
}

TEST_F(Decals, AnItemGivesItsDecalsItsFrameAndPlacesThemAtTimeZero) {
    const auto first = make_decal(symbols, parameters);
    const auto second = make_decal(symbols, parameters, square(3.0f, 1.0f));
    const auto owner = make_decal_item({first, second});
    for (const auto& d : {first, second}) {
        EXPECT_EQ(d->frame(), owner->frame);
        EXPECT_FLOAT_EQ(d->time(), 0.0f);
    }
    expect_near(second->world_corners()[1], {3, 0, 0}, "placed");
}

TEST_F(Decals, DecalsFollowTheirMovingItem) {
    auto motion = std::make_shared<test_transformation>(zel::math::matrix4::identity());
    const auto d = make_decal(symbols, parameters);
    const auto owner = make_decal_item({d}, motion);
    for (float t : {1.0f, 2.0f}) {
        owner->frame->update(t);
        d->update(t);
        expect_near(d->world_corners()[0], {t, 0, 0}, "at " + std::to_string(t));
        expect_near(d->gpu_record().origin, {t, 0, 0}, "record at " + std::to_string(t));
    }
}

TEST_F(Decals, AnimatedDecalsReadTheirParametersAtEachUpdate) {
    parameters.set_source("width_offset", std::make_shared<ramp_source>(0.5f));
    const auto d = make_decal(symbols, parameters, square(2.0f, 1.0f));
    EXPECT_TRUE(d->animated());
    const auto owner = make_decal_item({d});
    expect_near(d->world_corners()[0], {0, 0, 0}, "at 0");
    d->update(2.0f);
    expect_near(d->world_corners()[0], {2, 0, 0}, "offset 1 of width 2");
    // An animated decal's record takes its values at the update.
    expect_near(d->gpu_record().diffuse_color, {0.25f, 0.5f, 0.75f}, "colour");
    EXPECT_FLOAT_EQ(d->gpu_record().luminance_intensity, 2.0f);
}

TEST_F(Decals, TextureMapsComeFromTheDecalMapsNode) {
    const auto d = make_decal(symbols, parameters);
    EXPECT_THROW(d->diffuse_map(), zel::graphics::parameter_not_found);
    parameters.set_maps(nullptr, nullptr, nullptr, nullptr);
    const auto with_maps = make_decal(symbols, parameters);
    EXPECT_EQ(with_maps->luminance_map(), nullptr);
}

}  // namespace
