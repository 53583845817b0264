// An emitter's settings read from parameter nodes built in code: the
// capacity estimate over the time line, the enable rule, the integer texts,
// the optional groups and what is only logged.
#include "engine/zel/graphics/rendering/particle_emitter_parameters.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <boost/lexical_cast.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/graphics/parameter_not_found.hpp"
#include "engine/zel/graphics/rendering/item_node.hpp"
#include "engine/zel/graphics/rendering/tests/particle_parameter_fixtures.hpp"
#include "engine/zel/tests/log_capture.hpp"

namespace zel::graphics::rendering {
namespace {

using testing::full_emitter;
using testing::node_builder;
using vector3 = math::vector<float, 3>;

class ParticleEmitterParameters : public ::testing::Test {
protected:
    std::unique_ptr<particle_emitter_parameters> build(const node_builder& b, float duration = 10.0f) {
        return std::make_unique<particle_emitter_parameters>(symbols, item, *b.node(), duration);
    }
    symbol_table symbols;
    item_node item{"fire_emitter"};
    zel::testing::log_capture log;
};

TEST_F(ParticleEmitterParameters, TheCapacityFollowsTheLargestEmissionAndLifetimeOverTheTimeLine) {
    struct estimate_case {
        const char* name;
        std::function<bool(float)> enabled;
        float emission, lifetime, duration;
        std::int64_t count;
        bool never_enabled;
    };
    const estimate_case cases[] = {
        {"enabled for the first 5 s of 10", [](float t) { return t < 5.0f; }, 100.0f, 2.0f, 10.0f, 202, false},
        {"a fractional rate rounds up", [](float) { return true; }, 10.5f, 1.0f, 10.0f, 13, false},
        {"enabled late", [](float t) { return t >= 9.0f; }, 4.0f, 3.0f, 10.0f, 14, false},
        {"never enabled", [](float) { return false; }, 100.0f, 2.0f, 10.0f, 202, true},
        {"enabled only after the sampled range", [](float t) { return t >= 10.0f; }, 1.0f, 1.0f, 10.0f, 3, true},
        {"no time line", [](float) { return true; }, 100.0f, 2.0f, 0.0f, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node_builder b = full_emitter(symbols);
        b.animated<bool>("is_enabled", c.enabled)
            .constant("min_emission", c.emission / 2.0f)
            .constant("max_emission", c.emission)
            .constant("min_lifetime", c.lifetime / 2.0f)
            .constant("max_lifetime", c.lifetime);
        const auto emitter = build(b, c.duration);
        EXPECT_EQ(emitter->max_particle_count(), c.count);
        EXPECT_EQ(emitter->never_enabled(), c.never_enabled);
        if (c.duration > 0.0f) {
            EXPECT_EQ(emitter->max_emission_rate(), c.emission);
            EXPECT_EQ(emitter->max_lifetime(), c.lifetime);
        } else {
            EXPECT_EQ(emitter->max_emission_rate(), 0.0f);
            EXPECT_EQ(emitter->max_lifetime(), 0.0f);
        }
    }
}

TEST_F(ParticleEmitterParameters, AnimatedRatesCountAtTheirPeakAndNegativeOnesNot) {
    node_builder b = full_emitter(symbols);
    b.animated<float>("max_emission", [](float t) { return t < 3.0f ? 20.0f * t : -50.0f; })
        .constant("min_emission", -5.0f)
        .animated<float>("min_lifetime", [](float) { return -1.0f; })
        .constant("max_lifetime", 0.5f);
    const auto emitter = build(b, 10.0f);
    // The last sample below 3 s is the 359th step, a little under 3.
    EXPECT_NEAR(emitter->max_emission_rate(), 60.0f, 0.2f);
    EXPECT_LT(emitter->max_emission_rate(), 60.0f);
    EXPECT_EQ(emitter->max_lifetime(), 0.5f);
    EXPECT_EQ(emitter->max_particle_count(), 32);
}

TEST_F(ParticleEmitterParameters, AnEmitterEnabledTwiceFailsTheEnableCheck) {
    node_builder b = full_emitter(symbols);
    b.animated<bool>("is_enabled", [](float t) { return t < 1.0f || (t >= 3.0f && t < 4.0f); });
    try {
        build(b);
        FAIL() << "enabling twice should fail";
    } catch (const exceptions::any_error& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Invalid particle system fire_emitter. Systems may be enabled only once\n\nCheck failed!\n\n"
                             "File: engine/zel/graphics/rendering/particle_emitter_parameters\nLine: 276\n"
                             "Function: void __cdecl zel::graphics::rendering::particle_emitter_parameters::"
                             "estimate_max_particle_count(float)\n\nExpression: enable_count <= 1",
                             0),
                  0u)
            << text;
    }
}

TEST_F(ParticleEmitterParameters, TimeLinesWhereAFloatTimeStopsAdvancingAreRefusedBeforeSampling) {
    // The arithmetic the limit rests on: below it the step still moves a
    // float time, at it the sum rounds back.
    constexpr float limit = particle_emitter_parameters::longest_sampled_duration;
    constexpr float step = particle_emitter_parameters::sample_step;
    EXPECT_EQ(limit + step, limit);
    EXPECT_GT(std::nextafter(limit, 0.0f) + step, std::nextafter(limit, 0.0f));
    EXPECT_EQ(step, 0.008333334f);

    for (float duration : {262144.5f, 1.0e7f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(duration);
        try {
            build(full_emitter(symbols), duration);
            FAIL() << "the time line should be refused";
        } catch (const exceptions::any_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Invalid particle system fire_emitter. A time line of ", 0), 0u)
                << e.what();
        }
    }
}

TEST_F(ParticleEmitterParameters, IntegerTextsGiveModesOrFailAsALexicalCast) {
    struct text_case {
        const char* blend;
        const char* mode;
        std::optional<std::int32_t> blend_mode, particle_mode;  // empty: bad_lexical_cast
    };
    const text_case cases[] = {
        {"", "2", 3, 1},         {"0", "5", 0, 5},     {"7", "3", 7, 3},  {"+2", "", 2, 1},
        {"-1", "-5", -1, 1},     {"1", "abc", 1, {}},  {"x", "1", {}, 1}, {"2147483648", "1", {}, 1},
        {"-2147483648", "1", -2147483647 - 1, 1},     {"1", " 5", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("blend \"") + c.blend + "\", mode \"" + c.mode + "\"");
        node_builder b = full_emitter(symbols);
        b.text("blend_mode", c.blend).text("particle_mode", c.mode);
        if (!c.blend_mode || !c.particle_mode) {
            EXPECT_THROW(build(b), boost::bad_lexical_cast);
            continue;
        }
        const auto emitter = build(b);
        EXPECT_EQ(emitter->blend_mode(), *c.blend_mode);
        EXPECT_EQ(emitter->mode(), *c.particle_mode);
    }
}

TEST_F(ParticleEmitterParameters, MissingRequiredSettingsNameThemselves) {
    for (const char* missing : {"albedo_opacity_texture", "opacity_animation_texture", "is_enabled", "damping",
                                "length_scale", "blend_mode", "particle_mode"}) {
        SCOPED_TRACE(missing);
        node_builder b = full_emitter(symbols);
        b.without(missing);
        try {
            build(b);
            FAIL() << "no error";
        } catch (const parameter_not_found& e) {
            EXPECT_EQ(e.message(), std::string("Parameter \"") + missing + "\" not found.");
        }
    }
    // A fade needs its end and final size once it has a start.
    node_builder fade = full_emitter(symbols);
    fade.constant("fade_out_start_threshold", 0.5f).constant("fade_out_final_size", 2.0f);
    try {
        build(fade);
        FAIL() << "no error";
    } catch (const parameter_not_found& e) {
        EXPECT_EQ(e.message(), "Parameter \"fade_out_end_threshold\" not found.");
    }
}

TEST_F(ParticleEmitterParameters, DefaultsOptionalsAndTheNameMap) {
    const auto plain = build(full_emitter(symbols));
    EXPECT_EQ(plain->normal_velocity().source()->value(3.0f), 1.0f);
    EXPECT_EQ(plain->soft_particle_depth_scale().source()->value(0.0f), 1.0f);
    EXPECT_FALSE(plain->cast_shadow().source()->value(0.0f));
    EXPECT_EQ(plain->illumination().source()->value(0.0f), 0);
    EXPECT_FALSE(plain->render_in_full_resolution().source()->value(0.0f));
    EXPECT_EQ(plain->random_position().source(), nullptr);
    EXPECT_EQ(plain->fade_out_start_threshold().source(), nullptr);
    EXPECT_EQ(plain->normal_map_texture(), "");
    EXPECT_EQ(plain->albedo_opacity_texture(), "textures/particles/smoke.dds");
    EXPECT_EQ(plain->opacity_animation_texture(), "textures/particles/smoke_sheet.dds");
    EXPECT_FALSE(plain->mesh_emitter());
    const auto& map = plain->parameters();
    EXPECT_EQ(map.at(symbols.get("illuminate")), map.at(symbols.get("illumination")));
    for (const char* absent : {"random_position", "albedo_intensity", "albedo_alpha", "dont_align_billboards",
                               "fade_out_start_threshold", "normal_strength", "random_force_update_interval",
                               "distortion_strength", "random_rotation", "mesh_emitter"})
        EXPECT_EQ(map.count(symbols.get(absent)), 0u) << absent;
    EXPECT_EQ(map.size(), 31u);

    node_builder b = full_emitter(symbols);
    b.constant("random_position", vector3{{1.0f, 2.0f, 3.0f}})
        .constant("albedo_alpha", 0.25f)
        .constant("fade_out_start_threshold", 0.5f)
        .constant("fade_out_end_threshold", 0.9f)
        .constant("fade_out_final_size", 2.0f)
        .constant("random_force_update_interval", 4)
        .constant("illumination", 2)
        .constant("mesh_emitter", true)
        .constant("random_rotation", 1.0f)
        .text("normal_map_texture", "textures/particles/smoke_normal.dds");
    const auto rich = build(b);
    EXPECT_EQ(rich->random_position().source()->value(0.0f), (vector3{{1.0f, 2.0f, 3.0f}}));
    EXPECT_EQ(rich->fade_out_end_threshold().source()->value(0.0f), 0.9f);
    EXPECT_EQ(rich->random_force_update_interval().source()->value(0.0f), 4);
    EXPECT_EQ(rich->illumination().source()->value(0.0f), 2);
    EXPECT_TRUE(rich->mesh_emitter());
    EXPECT_EQ(rich->normal_map_texture(), "textures/particles/smoke_normal.dds");
    EXPECT_EQ(rich->parameters().size(), 31u + 6u);
    EXPECT_EQ(rich->parameters().at(symbols.get("albedo_alpha")), &rich->albedo_alpha());
    EXPECT_EQ(rich->parameters().count(symbols.get("random_rotation")), 0u);
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(ParticleEmitterParameters, SuspiciousSettingsAreLoggedAndKept) {
    struct log_case {
        const char* name;
        std::function<void(node_builder&)> change;
        std::vector<std::string> lines;
        float warmup;
    };
    const log_case cases[] = {
        {"a long warm-up from the start", [](node_builder& b) { b.constant("warmup_time", 2.5f); },
         {"Long warmup time for particle system: fire_emitter 2.5"}, 2.5f},
        {"a short warm-up from the start", [](node_builder& b) { b.constant("warmup_time", 2.0f); }, {}, 2.0f},
        {"a warm-up on an emitter off at the start",
         [](node_builder& b) {
             b.constant("warmup_time", 1.5f).animated<bool>("is_enabled", [](float t) { return t > 1.0f; });
         },
         {"Warmup time not allowed for particle system: fire_emitter 1.5"}, 0.0f},
        {"an animated resolution",
         [](node_builder& b) { b.animated<bool>("render_in_full_resolution", [](float t) { return t > 1.0f; }); },
         {"Particle resolution cannot be animated for system: fire_emitter"}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zel::testing::log_capture lines;
        node_builder b = full_emitter(symbols);
        c.change(b);
        const auto emitter = build(b);
        EXPECT_EQ(lines.messages(), c.lines);
        EXPECT_EQ(emitter->warmup_time_value(), c.warmup);
    }
}

TEST_F(ParticleEmitterParameters, BoundParametersFollowTheirNodes) {
    node_builder b = full_emitter(symbols);
    const auto emitter = build(b);
    b.node()->find(symbols.get("damping"))->set_source(std::make_shared<basic_parameter_source<float>>(0.75f));
    EXPECT_EQ(emitter->damping().source()->value(1.0f), 0.75f);
    EXPECT_EQ(emitter->parameters().at(symbols.get("damping")), &emitter->damping());
}

}  // namespace
}  // namespace zel::graphics::rendering
